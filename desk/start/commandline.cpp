/*
 * Describes tamseldesk's command line and answers the requests that finish before any window
 * opens.
 */
#include "desk/start/commandline.h"

#include "desk/start/upcomingcli.h"

namespace tamsel::desk {

platform::ProgramUsage deskUsage()
{
    // Holds the program name, a two-language description, and each subcommand with its argument
    // form and help line.
    return {QStringLiteral("tamseldesk"),
            QStringLiteral("桌面倒计时、日程提醒、万年历和演讲比赛计时，在通知区域运行。\n"
                           "Desktop countdown, schedule reminders, lunar calendar and speech-contest timer,\n"
                           "run from the notification area."),
            {{QStringLiteral("upcoming"), QStringLiteral("[DAYS] [YYYY-MM-DD]"),
              QStringLiteral("列出日程（默认 30 天，自今天起） / list the schedule's days (30 from today)")},
             {QStringLiteral("reminders"), QStringLiteral("[YYYY-MM-DD]"),
              QStringLiteral("显示当天的日程提醒 / print that day's schedule reminder")}}};
}

// Returns an exit code when the command line was answered, and nothing when the program should go
// on. Information requests are tried before the schedule's forms.
std::optional<int> answerCommandLine(int argc, char** argv)
{
    if (const auto answered = platform::answerInformationRequest(deskUsage(), argc, argv))
        return answered;
    // The schedule's forms print and end without a window or a display.
    if (isCommandLineRequest(argc, argv))
        return commandLineMain(argc, argv);
    return std::nullopt;
}

} // namespace tamsel::desk
