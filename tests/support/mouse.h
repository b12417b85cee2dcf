#pragma once

// Pointer events sent straight to a window, with the global position the
// window system would give (windows move under the pointer while dragged).

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tamsel::test {

inline void sendMouse(QWidget& window, QEvent::Type type, QPointF local, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons held = Qt::LeftButton)
{
    QMouseEvent event(type, local, window.mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

inline void press(QWidget& w, QPointF at) { sendMouse(w, QEvent::MouseButtonPress, at); }
inline void release(QWidget& w, QPointF at) { sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
inline void hover(QWidget& w, QPointF at) { sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
// A move with the button held to a place given on the screen.
inline void dragTo(QWidget& w, QPoint global)
{
    sendMouse(w, QEvent::MouseMove, QPointF(w.mapFromGlobal(global)), Qt::NoButton, Qt::LeftButton);
}
inline void leave(QWidget& w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&w, &event);
}

} // namespace tamsel::test
