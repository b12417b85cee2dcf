#include "desk/start/commandline.h"

namespace tamsel::desk {

platform::ProgramUsage deskUsage()
{
    return {QStringLiteral("tamseldesk"),
            QStringLiteral("桌面倒计时、日程提醒、万年历和演讲比赛计时，在通知区域运行。\n"
                           "Desktop countdown, schedule reminders, lunar calendar and speech-contest timer,\n"
                           "run from the notification area."),
            {}};
}

std::optional<int> answerCommandLine(int argc, char** argv)
{
    return platform::answerInformationRequest(deskUsage(), argc, argv);
}

} // namespace tamsel::desk
