#pragma once

// Waiting on the Qt event loop in tests and measuring tools.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace tamsel::test {

// Runs the event loop until the condition holds; false if it never does
// within `ms`. A short timer keeps the loop waking to check the condition.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000, int wakeMs = 5)
{
    QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(wakeMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets pending events run for a while (for things that must NOT happen).
inline void settle(int ms = 100)
{
    QDeadlineTimer deadline(ms);
    waitFor([&] { return deadline.hasExpired(); }, ms + 1000);
}

} // namespace tamsel::test
