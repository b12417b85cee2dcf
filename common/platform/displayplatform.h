#pragma once

#include <QByteArray>

namespace tamsel::platform {

// The windows place themselves at absolute positions, which a Wayland session
// does not allow; there the programs go through XWayland instead. The user's
// own QT_QPA_PLATFORM always wins.

struct DisplayEnvironment {
    QByteArray qtPlatform;     // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
};

// The QT_QPA_PLATFORM value to set, or empty to leave Qt's choice alone.
// Wayland stays as the fallback for a session without XWayland.
QByteArray chosenQtPlatform(const DisplayEnvironment& env);

// Reads the environment and sets QT_QPA_PLATFORM when chosenQtPlatform says
// so. Each program's main calls it before building its QApplication.
void preferXWaylandOnWayland();

} // namespace tamsel::platform
