#pragma once

class QWidget;

namespace tamsel::desk {

// Shows a window and brings it to the front of the stack. A minimised
// window is restored first, and one the window manager hid ("show desktop")
// is shown again: show() and raise() leave either where it is, and the
// desk's windows have no taskbar button to restore them from.
void bringForward(QWidget& window);

} // namespace tamsel::desk
