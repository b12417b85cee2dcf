#include "common/platform/commandline.h"
#include "common/platform/displayplatform.h"
#include "common/platform/qtimpl.h"
#include "judge/judgeform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const tamsel::platform::ProgramUsage usage{QStringLiteral("tamseljudge"),
        QStringLiteral("评委程序：在局域网中连接比赛中转程序，投赞成票或反对票并发送消息。\n"
                       "The judge's client: finds the contest relay on the local network, sends agree\n"
                       "and oppose votes and messages."),
        {}};
    if (const auto exitCode = tamsel::platform::answerInformationRequest(usage, argc, argv))
        return *exitCode;
    tamsel::platform::preferXWaylandOnWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tamseljudge"));
    tamsel::platform::installCjkFontSubstitutions();
    tamsel::judge::JudgeForm form;
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
