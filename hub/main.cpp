#include "common/platform/commandline.h"
#include "common/platform/displayplatform.h"
#include "common/platform/qtimpl.h"
#include "hub/serverform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const tamsel::platform::ProgramUsage usage{QStringLiteral("tamselhub"),
        QStringLiteral("比赛中转程序：连接评委和比赛大屏幕，转发投票、消息、选手姓名和成绩。\n"
                       "The speech contest's relay between the judges and the big screen: it passes on\n"
                       "votes, messages, contestant names and scores."),
        {}};
    if (const auto exitCode = tamsel::platform::answerInformationRequest(usage, argc, argv))
        return *exitCode;
    tamsel::platform::preferXWaylandOnWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamselhub"));
    tamsel::platform::installCjkFontSubstitutions();
    tamsel::hub::ServerForm form;
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
