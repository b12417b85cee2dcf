#pragma once

#include <QPoint>
#include <QPointF>

class QWidget;

namespace tamsel::desk {

// Moves a window with the pointer while a button is held: the platform's
// interactive move where it has one, otherwise the window follows the
// pointer itself until the release (no window manager, or the request
// refused).
class WindowDrag {
public:
    explicit WindowDrag(QWidget& window);

    void begin(QPointF globalPos);
    // A pointer move while the button is held; true when the window moved.
    bool follow(QPointF globalPos);
    void end();

    bool byHand() const { return m_active && !m_system; }

private:
    QWidget& m_window;
    QPoint m_grab; // the pointer's offset from the window's top left
    bool m_active = false;
    bool m_system = false;
};

} // namespace tamsel::desk
