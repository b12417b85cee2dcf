#include "common/platform/displayplatform.h"
#include "desk/start/deskmain.h"

int main(int argc, char** argv)
{
    tamsel::platform::preferXWaylandOnWayland();
    return tamsel::desk::Main(argc, argv);
}
