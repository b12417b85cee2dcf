/*
 * Options that yield an exit code end the run before any display setup; otherwise XWayland is
 * preferred on Wayland and the run is handed to runDesk.
 */
#include "common/platform/displayplatform.h"
#include "desk/start/commandline.h"
#include "desk/start/deskmain.h"

int main(int argc, char** argv)
{
    if (const auto exitCode = tamsel::desk::answerCommandLine(argc, argv))
        return *exitCode;
    tamsel::platform::preferXWaylandOnWayland();
    return tamsel::desk::runDesk(argc, argv);
}
