/*
 * Decides from four environment variables which Qt platform plugin to request, and what to tell
 * the user about it. chosenQtPlatform returns empty when the user set QT_QPA_PLATFORM or the
 * session is not Wayland. waylandNote reuses that choice. preferXWaylandOnWayland reads the real
 * environment and applies both, so it has to run before QApplication reads QT_QPA_PLATFORM.
 */
#include "common/platform/displayplatform.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>

namespace tamsel::platform {
namespace {

bool waylandSession(const DisplayEnvironment& env)
{
    // Either a WAYLAND_DISPLAY or a session type of "wayland", in any case and with surrounding
    // spaces, counts.
    return !env.waylandDisplay.isEmpty() || env.sessionType.trimmed().toLower() == "wayland";
}

} // namespace

QByteArray chosenQtPlatform(const DisplayEnvironment& env)
{
    // A non-blank user setting wins. In a Wayland session with DISPLAY=":0" the result is
    // "xcb;wayland", so Qt tries XWayland first and falls back to Wayland.
    if (!env.qtPlatform.trimmed().isEmpty() || !waylandSession(env))
        return {};
    // No XWayland: asking for it would only fail first.
    return env.x11Display.trimmed().isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("xcb;wayland");
}

QString waylandNote(const DisplayEnvironment& env)
{
    // The user's own value is checked too: "wayland-egl" starts with "wayland" and gets the note,
    // while "xcb;wayland" does not.
    const QByteArray chosen = env.qtPlatform.trimmed().isEmpty() ? chosenQtPlatform(env) : env.qtPlatform.trimmed();
    if (!chosen.startsWith("wayland"))
        return {};
    return QStringLiteral("running as a Wayland client (no XWayland): the windows cannot place themselves, "
                          "the Wayland compositor chooses where they appear");
}

bool compositorPlacesWindows(const QString& qtPlatformName)
{
    return qtPlatformName.startsWith(QStringLiteral("wayland"));
}

void preferXWaylandOnWayland()
{
    const DisplayEnvironment env{qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),
                                 qgetenv("DISPLAY")};
    const QByteArray platform = chosenQtPlatform(env);
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    const QString note = waylandNote(env);
    if (!note.isEmpty())
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, note.toLocal8Bit().constData());
}

} // namespace tamsel::platform
