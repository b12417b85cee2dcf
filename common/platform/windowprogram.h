#pragma once

#include "common/platform/chineseui.h"
#include "common/platform/commandline.h"
#include "common/platform/displayplatform.h"
#include "common/platform/programicon.h"
#include "common/platform/qtimpl.h"

#include <QApplication>

#include <utility>

namespace tamsel::platform {

// The start of a program that is one window (the relay, the judge): answers
// --help/--version without a display, picks the display platform, sets up
// the program's icon, Chinese texts and the CJK fonts, then shows the window
// until the user closes it. `args` go to the window's constructor.
template <class Window, class... Args>
int runWindowProgram(const ProgramUsage& usage, int argc, char** argv, Args&&... args)
{
    if (const auto exitCode = answerInformationRequest(usage, argc, argv))
        return *exitCode;
    preferXWaylandOnWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(usage.program);
    QApplication::setWindowIcon(programIcon(usage.program));
    installCjkFontSubstitutions();
    installChineseUi(app);
    Window window(std::forward<Args>(args)...);
    window.load();
    window.show();
    return QApplication::exec();
}

} // namespace tamsel::platform
