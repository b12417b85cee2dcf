#pragma once

#include <QDateTime>
#include <QElapsedTimer>

namespace tamsel::platform {

// Wall-clock time and a monotonic millisecond tick; tests set and advance it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual qint64 tickMs() const = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
    qint64 tickMs() const override;

private:
    QElapsedTimer m_started;
};

} // namespace tamsel::platform
