/*
 * Computes the growing wait between automatic redials to the big screen, and the status line shown
 * meanwhile.
 */
#include "hub/redial.h"

#include <algorithm>

namespace tamsel::hub {

int ScreenRedial::nextDelayMs()
{
    // When not redialling, the wait is kFirstMs and no attempt is counted.
    if (!active())
        return kFirstMs;
    // Doubling stops at the cap long before it could overflow.
    const int doublings = std::min(m_attempts, 16);
    ++m_attempts;
    // Attempts 0 to 3 give 800, 1600, 3200 and 6400 ms; from the fifth call on, 12800 and beyond
    // are capped at 10000.
    return int(std::min<qint64>(qint64(kFirstMs) << doublings, kLongestMs));
}

QString ScreenRedial::statusLine(int delayMs) const
{
    const QString wait = QString::number(double(delayMs) / 1000.0, 'f', 1);
    if (attempts() <= 1)
        return QStringLiteral("大屏幕连接已断开，%1秒后自动重连").arg(wait);
    return QStringLiteral("大屏幕连接已断开，已自动重连%1次未成功，%2秒后再试").arg(attempts() - 1).arg(wait);
}

} // namespace tamsel::hub
