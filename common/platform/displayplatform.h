#pragma once

#include <QByteArray>
#include <QString>

namespace tamsel::platform {

// The windows place themselves at absolute positions, which a Wayland session
// does not allow; there the programs go through XWayland instead. Without
// XWayland (no DISPLAY) they run as Wayland clients and say what is lost.
// The user's own QT_QPA_PLATFORM always wins.

struct DisplayEnvironment {
    QByteArray qtPlatform;     // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray x11Display;     // DISPLAY (XWayland's, in a Wayland session)
};

// The QT_QPA_PLATFORM value to set, or empty to leave Qt's choice alone.
// Wayland stays as the fallback for a session whose X server does not answer.
QByteArray chosenQtPlatform(const DisplayEnvironment& env);

// What the user is told on standard error when the program will run as a
// Wayland client; empty otherwise.
QString waylandNote(const DisplayEnvironment& env);

// Whether the windowing system places every window itself (a Wayland
// compositor), given Qt's platform name: a window cannot stand where it
// asks to; only full screen covers the screen.
bool compositorPlacesWindows(const QString& qtPlatformName);

// Reads the environment, sets QT_QPA_PLATFORM when chosenQtPlatform says so
// and prints the Wayland note. Each program's main calls it before building
// its QApplication.
void preferXWaylandOnWayland();

} // namespace tamsel::platform
