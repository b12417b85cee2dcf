/*
 * Wall time comes from the system; the tick counts milliseconds since construction through
 * QElapsedTimer.
 */
#include "common/platform/clock.h"

namespace tamsel::platform {

SystemClock::SystemClock()
{
    m_started.start();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::tickMs() const
{
    return m_started.elapsed();
}

} // namespace tamsel::platform
