/*
 * Starts the relay as a window program. It passes a usage text in Chinese and English and a
 * settings store that keeps its state across restarts.
 */
#include "common/platform/windowprogram.h"
#include "common/store/settingsstore.h"
#include "hub/relaywindow.h"

int main(int argc, char** argv)
{
    const tamsel::platform::ProgramUsage usage { QStringLiteral("tamselhub"),
        QStringLiteral("比赛中转程序：连接评委和比赛大屏幕，转发投票、消息、选手姓名和成绩。\n"
                       "The speech contest's relay between the judges and the big screen: it passes on\n"
                       "votes, messages, contestant names and scores."),
        {} };
    // The boxes, the big-screen link and the judges' numbers outlive a crash.
    tamsel::SettingsStore store;
    return tamsel::platform::runWindowProgram<tamsel::hub::RelayWindow>(usage, argc, argv, &store);
}
