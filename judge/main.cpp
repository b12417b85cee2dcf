/*
 * Runs JudgeWindow as a program, with a usage text that gives the program's name and a Chinese and
 * English description.
 */
#include "common/platform/windowprogram.h"
#include "judge/judgewindow.h"

int main(int argc, char** argv)
{
    const tamsel::platform::ProgramUsage usage { QStringLiteral("tamseljudge"),
        QStringLiteral("评委程序：在局域网中连接比赛中转程序，投赞成票或反对票并发送消息。\n"
                       "The judge's client: finds the contest relay on the local network, sends agree\n"
                       "and oppose votes and messages."),
        {} };
    return tamsel::platform::runWindowProgram<tamsel::judge::JudgeWindow>(usage, argc, argv);
}
