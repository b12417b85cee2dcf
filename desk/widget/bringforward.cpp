#include "desk/widget/bringforward.h"

#include "common/platform/x11desktop.h"

#include <QWidget>

namespace tamsel::desk {

void bringForward(QWidget& window)
{
    const bool minimised = window.isMinimized();
    // "Show desktop" hides every window without minimising it: Qt still
    // takes this one for shown. The window manager is asked to show the
    // windows again. (A window just shown is not up yet either: only show
    // desktop makes a hidden window one to ask for.)
    const bool hiddenByManager = !minimised && window.isVisible() && platform::showingDesktop()
        && platform::windowViewable(window) == false;
    if (minimised)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized); // full screen stays full screen
    if (hiddenByManager)
        platform::stopShowingDesktop();
    window.show();
    window.raise();
    if (minimised || hiddenByManager)
        window.activateWindow();
}

} // namespace tamsel::desk
