#pragma once

// A modal box answered from the event loop: what it looked like, then closed.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tamsel::test {

struct SeenBox {
    bool seen = false;
    QString title;
    Qt::WindowFlags flags;
};

// Notes and closes the modal box that the next call opens.
inline void closeNextModalBox(SeenBox& seen)
{
    QTimer::singleShot(0, [&seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr)
            return;
        seen = {true, box->windowTitle(), box->windowFlags()};
        box->close();
    });
}

} // namespace tamsel::test
