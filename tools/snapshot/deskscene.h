#pragma once

// Shared pieces of the tamseldesk pictures.

#include "common/platform/clock.h"
#include "desk/start/countdownwidget.h"
#include "desk/widget/companionwindow.h"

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
    explicit Composite(desk::CountdownWidget& form)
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
    desk::CountdownWidget& m_form;
};

// Lets background work (folder trees) catch up before a picture is taken.
inline void letEventsRun(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace tamsel::snapshot
