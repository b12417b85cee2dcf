#pragma once

#include "common/platform/chineseui.h"
#include "common/platform/commandline.h"
#include "common/platform/displayplatform.h"
#include "common/platform/qtimpl.h"

#include <QApplication>

namespace tamsel::platform {

// The start of a program that is one window (the relay, the judge): answers
// --help/--version without a display, picks the display platform, sets up
// Chinese texts and the CJK fonts, then shows Form until the user closes it.
template <class Form>
int runFormProgram(const ProgramUsage& usage, int argc, char** argv)
{
    if (const auto exitCode = answerInformationRequest(usage, argc, argv))
        return *exitCode;
    preferXWaylandOnWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(usage.program);
    installCjkFontSubstitutions();
    installChineseUi(app);
    Form form;
    form.Form_Load();
    form.show();
    return QApplication::exec();
}

} // namespace tamsel::platform
