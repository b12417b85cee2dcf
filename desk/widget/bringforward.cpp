#include "desk/widget/bringforward.h"

#include <QWidget>

namespace tamsel::desk {

void bringForward(QWidget& window)
{
    const bool minimised = window.isMinimized();
    if (minimised)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized); // full screen stays full screen
    window.show();
    window.raise();
    if (minimised)
        window.activateWindow();
}

} // namespace tamsel::desk
