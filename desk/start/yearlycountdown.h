#pragma once

#include "desk/start/countdown.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace tamsel::desk {

// The event as the widget counts it: a date, optionally every year, by the
// Gregorian or the lunar calendar.
struct CountedEvent {
    QDate date;
    bool ageMode = false;
    bool yearly = false; // 每年: count to the next occurrence
    bool lunar = false;  // 农历: the occurrence and the age follow the lunar date
};

// The day the countdown counts to: the event date itself, or every year the
// next day on or after today that carries its month and day (29 February
// only in leap years) or, by the lunar calendar, its lunar month and day as
// schedule entries fall. The event date itself when no later day can be
// found (beyond the lunar calendar's years).
QDate countdownTarget(const CountedEvent& event, QDate today);

// Lunar birthdays passed from the event date up to today: the age in years
// by the lunar calendar. Nothing outside the lunar calendar's years.
std::optional<qint64> lunarAgeYears(QDate birth, QDate today);

// computeCountdown for the event as chosen: age mode counts from the event
// date (in lunar years with 农历); otherwise the countdown runs to
// countdownTarget, so that with 每年 it rolls over the day after.
CountdownText computeEventCountdown(QDate today, QTime now, const CountedEvent& event, const QString& previousDetail);

} // namespace tamsel::desk
