#pragma once

// Counts the paint events a widget receives (install as its event filter).

#include <QEvent>
#include <QObject>

namespace tamsel::test {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace tamsel::test
