#include "desk/start/duemoments.h"

#include "common/platform/services.h"
#include "common/text/datetext.h"

#include <algorithm>

namespace tamsel::desk {

QDateTime nextMidnight(const QDateTime& now)
{
    return QDateTime(now.date().addDays(1), QTime(0, 0), now.timeSpec());
}

QDateTime nextShutdownMoment(const QDateTime& now, bool enabled, const QString& shutdownTime)
{
    if (!enabled)
        return {};
    const QTime at = QTime::fromString(shutdownTime, QStringLiteral("HH:mm:ss"));
    // Due only when some second's text is the stored one, character for character.
    if (!at.isValid() || text::timeText(at) != shutdownTime)
        return {};
    QDateTime moment(now.date(), at, now.timeSpec());
    const QDateTime thisSecond = now.addMSecs(-now.time().msec());
    if (moment <= thisSecond)
        moment = QDateTime(now.date().addDays(1), at, now.timeSpec());
    return moment;
}

DueTimer::DueTimer(std::function<QDateTime(const QDateTime&)> nextDue, std::function<void(const QDateTime&)> onDue,
                   QObject* parent)
    : QObject(parent)
    , m_nextDue(std::move(nextDue))
    , m_onDue(std::move(onDue))
{
    m_timer.setSingleShot(true);
    // Precise: a coarse timer may wake up to 5 % early, a whole minute
    // before midnight on a long sleep.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DueTimer::wake);
}

void DueTimer::start()
{
    const QDateTime now = platform::services().clock->now();
    const QDateTime due = m_nextDue(now);
    qint64 wait = kLongestSleepMs;
    if (due.isValid())
        wait = std::clamp<qint64>(now.msecsTo(due), 0, kLongestSleepMs);
    m_timer.start(int(wait));
}

void DueTimer::stop()
{
    m_timer.stop();
}

void DueTimer::wake()
{
    m_onDue(platform::services().clock->now());
    start();
}

} // namespace tamsel::desk
