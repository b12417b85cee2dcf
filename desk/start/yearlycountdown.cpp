/*
 * Works out the day a widget event counts to and the age shown in age mode. countdownTarget keeps
 * the event date, or for a yearly event finds the next Gregorian or lunar occurrence on or after
 * today. computeEventCountdown hands that target, or the raw date in age mode, to
 * computeCountdown. With 农历 in age mode it then replaces the shown number with lunarAgeYears.
 */
#include "desk/start/yearlycountdown.h"

#include "desk/calendar/lunarday.h"

namespace tamsel::desk {
namespace {

// Today itself counts as the next occurrence. A 29 February event yields invalid days in common
// years, and the loop moves on to the next leap year within the nine years it tries.
std::optional<QDate> nextGregorian(QDate date, QDate today)
{
    // Eight years always hold a leap year for 29 February.
    for (int year = today.year(); year <= today.year() + 8; ++year) {
        const QDate day(year, date.month(), date.day());
        if (day.isValid() && day >= today)
            return day;
    }
    return std::nullopt;
}

// Tries the lunar year before today's and the two after it, never starting below kFirstLunarYear;
// the first occurrence on or after today wins.
std::optional<QDate> nextLunar(QDate date, QDate today)
{
    const auto lunarDate = lunarMonthDayOf(date);
    // A date outside the lunar calendar's years has no lunar month and day, so no occurrence can
    // be found.
    if (!lunarDate)
        return std::nullopt;
    const int from = std::max(lunarYearOf(today) - 1, kFirstLunarYear);
    for (int year = from; year <= from + 2; ++year)
        if (const auto day = lunarOccurrence(*lunarDate, year); day && *day >= today)
            return day;
    return std::nullopt;
}

} // namespace

QDate countdownTarget(const CountedEvent& event, QDate today)
{
    if (!event.yearly)
        return event.date;
    const auto next = event.lunar ? nextLunar(event.date, today) : nextGregorian(event.date, today);
    // A yearly event with no findable occurrence counts to its own date.
    return next.value_or(event.date);
}

std::optional<qint64> lunarAgeYears(QDate birth, QDate today)
{
    const auto lunarBirth = lunarMonthDayOf(birth);
    const auto lunarToday = lunarMonthDayOf(today);
    if (!lunarBirth || !lunarToday || today < birth)
        return std::nullopt;
    const int birthYear = lunarYearOf(birth);
    const int thisYear = lunarYearOf(today);
    const auto birthday = lunarOccurrence(*lunarBirth, thisYear);
    // For example, born in lunar year N with today in lunar year N+10 before this year's lunar
    // birthday: 10, then 9 after the decrement.
    qint64 years = thisYear - birthYear;
    if (birthday && *birthday > today)
        --years;
    return std::max<qint64>(years, 0);
}

CountdownText computeEventCountdown(QDate today, QTime now, const CountedEvent& event, const QString& previousDetail)
{
    if (event.ageMode) {
        CountdownText text = computeCountdown(today, now, event.date, true, previousDetail);
        // Only a lunar event already past replaces computeCountdown's number; otherwise its
        // Gregorian count stands.
        if (event.lunar && today > event.date)
            if (const auto years = lunarAgeYears(event.date, today))
                text.number = QString::number(*years);
        return text;
    }
    return computeCountdown(today, now, countdownTarget(event, today), false, previousDetail);
}

} // namespace tamsel::desk
