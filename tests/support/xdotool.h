#pragma once

// The real keyboard and pointer of an X display, driven by xdotool, while
// this program's windows go on answering.

#include "tests/support/eventwait.h"

#include <QProcess>
#include <QStringList>
#include <QWidget>

namespace tamsel::test {

// Runs xdotool with these arguments; true when it ran to a clean end.
inline bool xdotool(const QStringList& args)
{
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"), args);
    return xdo.waitForStarted(5000) && waitFor([&] { return xdo.state() == QProcess::NotRunning; }, 30000)
        && xdo.exitStatus() == QProcess::NormalExit && xdo.exitCode() == 0;
}

// Keys as xdotool names them ("alt+m", "F4", "Return"), typed into whatever
// window has the X focus.
inline bool typeKeys(const QStringList& keys)
{
    return xdotool(QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30") } + keys);
}

// Gives the window the keyboard, as a click on it would, and waits until Qt knows.
inline bool focusWindow(QWidget& window)
{
    return xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId()) })
        && waitFor([&] { return window.isActiveWindow(); }, 10000);
}

} // namespace tamsel::test
