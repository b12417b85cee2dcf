#pragma once

#include "desk/calendar/lunartable.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace tamsel::desk {

// A yearly date in the lunar calendar: month 1-12 and day 1-30, optionally
// in the leap month that follows month `month`.
struct LunarMonthDay {
    int month = 0;
    int day = 0;
    bool leap = false;

    friend bool operator==(const LunarMonthDay&, const LunarMonthDay&) = default;
};

// The lunar years the engine holds: 1900-2049.
inline constexpr int kFirstLunarYear = lunar::kFirstYear;
inline constexpr int kLastLunarYear = lunar::kLastYear;

// Reads a row of lunardate.dat: "M/D" or "闰M/D". Gives nothing for any
// other text, a month outside 1-12, a day outside 1-30, or a leap month that
// no year of the engine has.
std::optional<LunarMonthDay> parseLunarRow(QStringView row);

// The row as stored: "8/15", "闰4/15".
QString lunarRowText(LunarMonthDay date);

// The row as a reader says it: "八月十五", "闰四月十五".
QString lunarDayName(LunarMonthDay date);

// The leap month of a lunar year (0 when it has none or lies outside the
// engine's years).
int lunarLeapMonth(int lunarYear);

// Whether any lunar year of the engine has month `month` as its leap month.
bool leapMonthOccurs(int month);

// The lunar year that the solar date lies in.
int lunarYearOf(QDate date);

// The lunar month and day of a solar date (nothing outside the engine's days).
std::optional<LunarMonthDay> lunarMonthDayOf(QDate date);

// The solar day on which the yearly lunar date falls in that lunar year:
// M/D in month M (never the leap month), 闰M/D in the leap month M when the
// year has it and in month M otherwise; day 30 of a 29-day month falls on
// its 29th. Nothing outside the engine's years.
std::optional<QDate> lunarOccurrence(LunarMonthDay date, int lunarYear);

// The months of one lunar year, laid out once so that many entries can be
// placed in it (lunarOccurrence for each of them converts afresh).
class LunarYearMonths {
public:
    explicit LunarYearMonths(int lunarYear);
    // As lunarOccurrence.
    std::optional<QDate> occurrence(LunarMonthDay date) const;

private:
    int m_leapMonth = 0;
    QDate m_firstDay[13]; // months 1-12, then the leap month; invalid outside the years
    int m_length[13] = {};
};

} // namespace tamsel::desk
