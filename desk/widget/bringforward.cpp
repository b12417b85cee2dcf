#include "desk/widget/bringforward.h"

#include "common/platform/x11desktop.h"

#include <QWidget>

namespace tamsel::desk {

void bringForward(QWidget& window)
{
    const bool minimised = window.isMinimized();
    // A window hidden by the window manager without being minimised ("show
    // desktop") is still shown as far as Qt knows: the window manager is
    // asked to show the windows again, or the window is mapped afresh.
    const bool hiddenByManager = !minimised && window.isVisible() && platform::windowViewable(window) == false;
    if (minimised)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized); // full screen stays full screen
    if (hiddenByManager) {
        if (platform::showingDesktop())
            platform::stopShowingDesktop();
        else
            window.hide();
    }
    window.show();
    window.raise();
    if (minimised || hiddenByManager)
        window.activateWindow();
}

} // namespace tamsel::desk
