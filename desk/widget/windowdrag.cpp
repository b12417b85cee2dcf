/*
 * Tracks one drag. begin records the pointer's offset and asks the platform to move the window;
 * follow moves the window itself only when that request failed; end clears both flags.
 */
#include "desk/widget/windowdrag.h"

#include <QWidget>
#include <QWindow>

namespace tamsel::desk {

WindowDrag::WindowDrag(QWidget& window)
    : m_window(window)
{
}

void WindowDrag::begin(QPointF globalPos)
{
    m_active = true;
    m_grab = globalPos.toPoint() - m_window.pos();
    QWindow* handle = m_window.windowHandle();
    m_system = handle != nullptr && handle->startSystemMove();
}

bool WindowDrag::follow(QPointF globalPos)
{
    if (!byHand())
        return false;
    const QPoint target = globalPos.toPoint() - m_grab;
    if (target == m_window.pos())
        return false;
    m_window.move(target);
    return true;
}

void WindowDrag::end()
{
    m_active = false;
    m_system = false;
}

} // namespace tamsel::desk
