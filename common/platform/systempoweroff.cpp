#include "common/platform/systempoweroff.h"

#include <QProcess>
#include <QStringList>

namespace tamsel::platform {

void SystemPowerOff::powerOff(int delaySeconds)
{
    const int delay = delaySeconds < 0 ? 0 : delaySeconds;
    // The delay is passed as an argument, never spliced into the script.
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("sleep \"$1\" && exec systemctl poweroff"),
                             QStringLiteral("tamsel-poweroff"), QString::number(delay)});
}

} // namespace tamsel::platform
