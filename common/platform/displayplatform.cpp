#include "common/platform/displayplatform.h"

#include <QtGlobal>

namespace tamsel::platform {

QByteArray chosenQtPlatform(const DisplayEnvironment& env)
{
    if (!env.qtPlatform.trimmed().isEmpty())
        return {};
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType.trimmed().toLower() == "wayland";
    return wayland ? QByteArrayLiteral("xcb;wayland") : QByteArray();
}

void preferXWaylandOnWayland()
{
    const QByteArray platform = chosenQtPlatform({qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                                  qgetenv("XDG_SESSION_TYPE")});
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace tamsel::platform
