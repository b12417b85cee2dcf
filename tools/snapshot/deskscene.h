#pragma once

// Shared pieces of the tamseldesk pictures.

#include "common/platform/clock.h"
#include "desk/start/form1.h"
#include "desk/widget/form2.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QWidget>

namespace tamsel::snapshot {

class FixedClock final : public platform::Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)); }
    qint64 tickMs() const override { return 0; }
};

// The widget over its companion picture, as a person sees it.
class Composite final : public QWidget {
public:
    explicit Composite(desk::Form1& form)
        : m_form(form)
    {
        resize(form.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_form.companion().grab());
        p.drawPixmap(0, 0, m_form.grab());
    }

private:
    desk::Form1& m_form;
};

// Lets background work (folder trees) catch up before a picture is taken.
inline void letEventsRun(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace tamsel::snapshot
