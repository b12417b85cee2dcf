/*
 * Turns the event date and the clock into the widget's countdown texts: days ahead, days past, an
 * age in years, months and days, or the event day itself, plus what is left of today. It also
 * decides when the timed shutdown fires, remembering the last second it fired.
 */
#include "desk/start/countdown.h"

#include "common/text/datetext.h"

namespace tamsel::desk {
namespace {

// The day of month `day` in the given month, or the month's last day when
// that month is shorter.
QDate clampedDate(int year, int month, int day)
{
    // The first of the month gives that month's length: day 31 in February 2023 becomes the 28th.
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

QString num(qint64 n)
{
    return QString::number(n);
}

} // namespace

qint64 dayDifference(QDate today, QDate eventDate)
{
    return today.daysTo(eventDate);
}

AgeFigures ageFigures(QDate today, QDate eventDate)
{
    // h counts days since the event, so it is positive for a past event.
    const qint64 h = -dayDifference(today, eventDate);
    const int yt = eventDate.year();
    const int mt = eventDate.month();
    const int dt = eventDate.day();
    const int mn = today.month();
    const int dn = today.day();

    // Only the last two digits of the year count, so 1900 is taken as leap.
    const int lastTwo = ((yt % 100) + 100) % 100;
    const int f = (lastTwo % 4 == 0 && (mt < 2 || (mt == 2 && dt <= 28))) ? 1 : 0;

    AgeFigures age;
    // h / 1460 takes off about one day per four years for leap days. For event 2013-09-09 and
    // today 2023-09-09: h = 3652, h / 1460 = 2, f = 0, and (3652 - 2) / 365 gives 10. A day
    // earlier gives 9.
    age.years = (h - h / 1460 - f) / 365;
    // Whole months since the last monthly anniversary. For event day 9 of month 9 and today March
    // 5: (3 + 11 - 9) % 12 gives 5.
    age.months = dn >= dt ? (mn + 12 - mt) % 12 : (mn + 11 - mt) % 12;

    // This is the latest monthly anniversary on or before today. For event day 31 and today March
    // 5, it is February 31 clamped to the 28th, so days is 5 in a common year.
    QDate anniversary;
    if (dn >= dt)
        anniversary = clampedDate(today.year(), mn, dt);
    else if (mn >= 2)
        anniversary = clampedDate(today.year(), mn - 1, dt);
    else
        anniversary = clampedDate(today.year() - 1, 12, dt);
    age.days = anniversary.daysTo(today);
    return age;
}

QString timeLeftText(QTime now)
{
    return num(23 - now.hour()) + QStringLiteral("小时") + num(59 - now.minute()) + QStringLiteral("分")
        + num(59 - now.second()) + QStringLiteral("秒");
}

CountdownText computeCountdown(QDate today, QTime now, QDate eventDate, bool ageMode, const QString& previousDetail)
{
    const qint64 e = dayDifference(today, eventDate);
    CountdownText out;
    out.prefix = QStringLiteral("还有");

    if (e > 0) {
        // One less than the difference: an event two days ahead shows 1, and today's remaining
        // hours go to the detail.
        out.number = num(e - 1);
        out.caption = QStringLiteral("还有") + out.number + QStringLiteral("天") + previousDetail;
    }
    if (e < 0 && !ageMode) {
        out.detailShown = false;
        out.detailShadowHidden = true;
        out.number = num(-e);
        out.prefix = QStringLiteral("过去");
        out.caption = QStringLiteral("过去") + out.number + QStringLiteral("天");
    }
    if (e < 0 && ageMode) {
        const AgeFigures age = ageFigures(today, eventDate);
        out.number = num(age.years);
        out.prefix = QStringLiteral("今天");
        out.unit = QStringLiteral("岁");
        out.unitShadow = QStringLiteral("岁");
        if (age.months != 0 && age.days != 0)
            out.detail = num(age.months) + QStringLiteral("个月") + num(age.days) + QStringLiteral("天");
        else if (age.months == 0 && age.days == 0)
            out.detail = QString();
        else if (age.months == 0)
            out.detail = num(age.days) + QStringLiteral("天");
        else
            out.detail = num(age.months) + QStringLiteral("个月");
    }
    // Age mode with an event still ahead overwrites the ahead texts, but keeps the caption set
    // above.
    if (e > 0 && ageMode) {
        out.number.clear();
        out.detail = QStringLiteral("时间差负值");
        out.prefix.clear();
        out.unit = QString();
        out.unitShadow = QString();
    }
    if (e == 0) {
        out.number = QStringLiteral("今天");
        out.unit = QString();
        out.prefix = QStringLiteral("就是");
        out.detailShown = false;
        out.unitShadowHidden = true;
        out.detailShadowHidden = true;
        out.caption = QStringLiteral("就是今天！");
    }
    // Outside age mode the detail always becomes the time left, even in the past case where it is
    // hidden.
    if (!ageMode)
        out.detail = timeLeftText(now);
    return out;
}

bool timedShutdownDue(bool enabled, const QString& shutdownTime, QTime now)
{
    return enabled && text::timeText(now) == shutdownTime;
}

bool ShutdownTrigger::fire(bool enabled, const QString& shutdownTime, const QDateTime& now)
{
    if (!timedShutdownDue(enabled, shutdownTime, now.time()))
        return false;
    // The time is cut to the whole second, so ticks within one second compare equal. The same time
    // on another day differs, so the shutdown fires again.
    const QDateTime second = now.addMSecs(-now.time().msec());
    if (second == m_lastSecond)
        return false;
    m_lastSecond = second;
    return true;
}

} // namespace tamsel::desk
