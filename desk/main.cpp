#include "common/platform/displayplatform.h"
#include "desk/start/commandline.h"
#include "desk/start/deskmain.h"

int main(int argc, char** argv)
{
    if (tamsel::desk::isCommandLineRequest(argc, argv))
        return tamsel::desk::commandLineMain(argc, argv);
    tamsel::platform::preferXWaylandOnWayland();
    return tamsel::desk::Main(argc, argv);
}
