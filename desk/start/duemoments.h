#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace tamsel::desk {

// The start of the next day.
QDateTime nextMidnight(const QDateTime& now);

// The start of the next second whose "HH:mm:ss" text is the stored shutdown
// time, strictly after the second `now` lies in; invalid when the shutdown
// is off or the text is no time of day (it then never matches).
QDateTime nextShutdownMoment(const QDateTime& now, bool enabled, const QString& shutdownTime);

// A timer that sleeps until the next moment something is due (midnight,
// the timed shutdown), instead of polling. The wall clock can jump while it
// sleeps (a wake from sleep, a changed clock), so it never sleeps longer than
// kLongestSleepMs and looks again; whatever reacts to the day must compare
// dates, not count on firing exactly at midnight.
class DueTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kLongestSleepMs = 60'000;

    // `nextDue` gives the next due moment after a now; `onDue` runs each time
    // the timer wakes, with the clock seam's now.
    DueTimer(std::function<QDateTime(const QDateTime&)> nextDue, std::function<void(const QDateTime&)> onDue,
             QObject* parent = nullptr);

    // Plans the next wake from the clock seam's now (also when something
    // that moves the due moments changed).
    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }
    int intervalMs() const { return m_timer.interval(); }

private:
    void wake();

    std::function<QDateTime(const QDateTime&)> m_nextDue;
    std::function<void(const QDateTime&)> m_onDue;
    QTimer m_timer;
};

} // namespace tamsel::desk
