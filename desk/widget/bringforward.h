#pragma once

class QWidget;

namespace tamsel::desk {

// Shows a window and brings it to the front of the stack. A minimised
// window is restored first: show() and raise() leave an iconic window
// iconic, and the desk's windows have no taskbar button to restore it from.
void bringForward(QWidget& window);

} // namespace tamsel::desk
