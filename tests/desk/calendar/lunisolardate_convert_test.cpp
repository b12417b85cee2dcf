/*
 * Checks LunisolarDate's conversions between solar and lunar dates, both against fixed dates and
 * by sweeping every day of the supported range and beyond. Two local reference routines recompute
 * each conversion directly from lunar::lYearTotal and lYearInfo, so the engine is compared with an
 * independent walk rather than with itself. The round-trip and consecutive-day sweeps check
 * structure that needs no table. The later suites fix the weekday numbering, isToday's use of the
 * clock, the zeroed fresh object, and that each set call replaces all held state.
 */
#include "desk/calendar/lunisolardate.h"
#include "desk/calendar/lunartable.h"
#include "tests/desk/calendar/held.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace tamsel;
using tamsel::test::Held;
using tamsel::test::kFirstDay;
using tamsel::test::kLastDay;
using tamsel::test::solar;

namespace {

struct DayCase {
    // The solar day converted.
    QDate day;
    // The expected lunar result; leap is the expected isLeapMonth flag.
    int lunarYear, lunarMonth, lunarDay;
    bool leap;
};

// Prints only the ISO date, which is enough to identify a failing case.
void PrintTo(const DayCase& c, std::ostream* out)
{
    *out << c.day.toString(Qt::ISODate).toStdString();
}

// The year walk exactly as the calendar defines it: subtract whole lunar
// years from 1900 on, then whole months, the leap month right after the
// ordinary month of its number. Used as an independent check of the engine.
Held walkFrom1900(const QDate& day)
{
    // Counted from 1900-01-30, so kFirstDay gives 1, which is lunar day 1 of 1900's first month.
    long long offset = QDate(1900, 1, 30).daysTo(day);
    int year = lunar::kFirstYear;
    long long length = 0;
    // Subtracts whole years until the offset drops below 1; the break leaves year on the lunar
    // year containing the day.
    for (; year <= lunar::kLastYear; ++year) {
        length = lunar::lYearTotal[static_cast<std::size_t>(year - lunar::kFirstYear)];
        offset -= length;
        // A day before the range already has offset ≤ 0, so it breaks in 1900 and the month walk
        // then stops in month 1. For 1900-01-30 this gives lunar day 0.
        if (offset < 1)
            break;
    }
    // Adds back the year that overshot, so offset becomes the 1-based day within that lunar year.
    offset += length;
    const std::uint32_t info = lunar::lYearInfo[static_cast<std::size_t>(year - lunar::kFirstYear)];
    const int leap = lunar::leapMonthOf(info);
    bool isLeap = false;
    int month = 1;
    for (; month <= 12; ++month) {
        // On reaching leap+1 for the first time, month steps back so this pass counts the leap
        // month under the same number. The next ++month returns to leap+1 with isLeap set, so it
        // is not repeated; in 2017 (leap 6) the order is 1–6, leap 6, 7.
        if (leap > 0 && month == leap + 1 && !isLeap) {
            --month;
            isLeap = true;
            length = lunar::leapDaysOf(info);
        } else {
            isLeap = false;
            length = lunar::monthDaysOf(info, month);
        }
        offset -= length;
        if (offset <= 0)
            break;
    }
    // The last subtraction took offset to ≤ 0 inside the containing month, so offset + length is
    // its 1-based day.
    return {day.year(), day.month(), day.day(), year, month, static_cast<int>(offset + length), isLeap};
}

// Lunar to solar by summing whole years and months, as the calendar defines it.
QDate sumFrom1900(int year, int month, int day, bool leapAsked)
{
    // The lunar-to-solar reference: adds all years before year, then the months before the target,
    // and finally the day.
    long long sum = 0;
    for (int y = lunar::kFirstYear; y < year; ++y)
        sum += lunar::lYearTotal[static_cast<std::size_t>(y - lunar::kFirstYear)];
    const std::uint32_t info = lunar::lYearInfo[static_cast<std::size_t>(year - lunar::kFirstYear)];
    const int leap = lunar::leapMonthOf(info);
    // The leap flag counts only when month really is that year's leap month; otherwise it is
    // ignored.
    const bool isLeap = leap == month && leapAsked;
    if (month < leap || leap == 0) {
        for (int j = 1; j < month; ++j)
            sum += lunar::monthDaysOf(info, j);
    } else if (isLeap) {
        for (int j = 1; j <= month; ++j)
            sum += lunar::monthDaysOf(info, j);
    } else {
        for (int j = 1; j < month; ++j)
            sum += lunar::monthDaysOf(info, j);
        // After the leap month, its days are added once. When month equals leap but the flag was
        // not asked, nothing is added, because the ordinary month comes first.
        if (leap < month)
            sum += lunar::leapDaysOf(info);
    }
    // The base is the day before lunar 1900-01-01, so day 1 of the first month gives 1900-01-31.
    return QDate(1900, 1, 30).addDays(sum + day);
}

} // namespace

// --- solar to lunar ---------------------------------------------------------

class SolarToLunar : public ::testing::TestWithParam<DayCase> {};

TEST_P(SolarToLunar, HoldsTheSolarDateAndDerivesTheLunarOne)
{
    const DayCase& c = GetParam();
    const LunisolarDate date = solar(c.day);
    EXPECT_EQ(Held::of(date),
        (Held { c.day.year(), c.day.month(), c.day.day(), c.lunarYear, c.lunarMonth, c.lunarDay, c.leap }));
    // The held solar fields stay exactly as passed in; only the lunar fields are derived.
    EXPECT_EQ(date.solarDate(), c.day);
}

INSTANTIATE_TEST_SUITE_P(Table, SolarToLunar, ::testing::Values(
    DayCase{QDate(1900, 1, 31), 1900, 1, 1, false},
    DayCase{QDate(2017, 1, 27), 2016, 12, 30, false},
    DayCase{QDate(2017, 1, 28), 2017, 1, 1, false},
    DayCase{QDate(2017, 6, 24), 2017, 6, 1, false},
    DayCase{QDate(2017, 7, 22), 2017, 6, 29, false},
    DayCase{QDate(2017, 7, 23), 2017, 6, 1, true},
    DayCase{QDate(2017, 8, 21), 2017, 6, 30, true},
    DayCase{QDate(2017, 8, 22), 2017, 7, 1, false},
    DayCase{QDate(2020, 5, 23), 2020, 4, 1, true},
    DayCase{QDate(2023, 3, 22), 2023, 2, 1, true},
    DayCase{QDate(2050, 1, 22), 2049, 12, 29, false}));

TEST(SolarToLunar, AgreesWithTheYearByYearWalkInsideAndAroundTheRange)
{
    // A year either side as well: the documented meaningless results outside
    // the range must come out the same.
    for (QDate day(1899, 1, 1); day <= QDate(2051, 12, 31); day = day.addDays(1)) {
        const Held expected = walkFrom1900(day);
        ASSERT_EQ(Held::of(solar(day)), expected);
    }
}

TEST(SolarToLunar, BeforeTheRangeGivesLunar1900MonthOneAndNoPositiveDay)
{
    for (const QDate day : {QDate(1900, 1, 30), QDate(1900, 1, 1), QDate(1800, 6, 15), QDate(1, 1, 1)}) {
        const LunisolarDate date = solar(day);
        EXPECT_EQ(date.lunarYear(), 1900) << day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(date.lunarMonth(), 1);
        // Before the range the lunar day goes zero or negative: 1900-01-30 gives 0 and 1900-01-01
        // gives -29.
        EXPECT_EQ(date.lunarDay(), kFirstDay.daysTo(day) + 1);
        EXPECT_FALSE(date.isLeapMonth());
    }
}

TEST(SolarToLunar, AfterTheRangeGivesLunar2050WithAMonthOfAtMost13)
{
    for (const QDate day : {QDate(2050, 1, 23), QDate(2050, 12, 31), QDate(2100, 1, 1), QDate(9999, 12, 31)}) {
        const LunisolarDate date = solar(day);
        EXPECT_EQ(date.lunarYear(), 2050) << day.toString(Qt::ISODate).toStdString();
        EXPECT_GE(date.lunarMonth(), 1);
        EXPECT_LE(date.lunarMonth(), 13);
        // Past the range the year is stuck at 2050 and the month stays between 1 and 13, never
        // flagged as leap.
        EXPECT_FALSE(date.isLeapMonth());
    }
}

TEST(SolarToLunar, ExtremeArgumentsAreHeldAsGivenWithoutOverflow)
{
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    // Extreme ints and out-of-range months and days are stored unchanged, while the derived
    // weekday and lunar year stay in bounds.
    for (const auto& [y, m, d] : {std::tuple{lo, lo, lo}, std::tuple{hi, hi, hi}, std::tuple{2017, 0, 0},
                                  std::tuple{2017, 13, 40}, std::tuple{2017, -30, -400}}) {
        LunisolarDate date;
        date.setSolar(y, m, d);
        EXPECT_EQ(date.solarYear(), y);
        EXPECT_EQ(date.solarMonth(), m);
        EXPECT_EQ(date.solarDay(), d);
        EXPECT_GE(date.weekDay(), 1);
        EXPECT_LE(date.weekDay(), 7);
        EXPECT_GE(date.lunarYear(), 1900);
        EXPECT_LE(date.lunarYear(), 2050);
    }
}

TEST(SolarToLunar, DaysBeyondTheMonthRollOverForTheHeldDate)
{
    // Overflowing fields roll on, so 2017-02-29 is held as 1 March and month 13 becomes January of
    // the next year; day 0 is the last day of the previous month.
    EXPECT_EQ(solar(2017, 2, 29).solarDate(), QDate(2017, 3, 1));
    EXPECT_EQ(solar(2017, 13, 1).solarDate(), QDate(2018, 1, 1));
    EXPECT_EQ(solar(2017, 1, 0).solarDate(), QDate(2016, 12, 31));
    // The lunar fields follow the rolled date, not the raw fields.
    EXPECT_EQ(Held::of(solar(2017, 2, 29)).lunarDay, Held::of(solar(2017, 3, 1)).lunarDay);
}

// --- lunar to solar ---------------------------------------------------------

struct LunarCase {
    int lunarYear, lunarMonth, lunarDay;
    // The leap flag as passed to setLunar.
    bool leapAsked;
    QDate day;
    // The isLeapMonth value expected afterwards, which is false whenever the month is not that
    // year's leap month.
    bool leapHeld;
};

void PrintTo(const LunarCase& c, std::ostream* out)
{
    *out << c.lunarYear << '-' << c.lunarMonth << '-' << c.lunarDay << (c.leapAsked ? " leap" : "");
}

class LunarToSolar : public ::testing::TestWithParam<LunarCase> {};

TEST_P(LunarToSolar, HoldsTheLunarDateAndDerivesTheSolarOne)
{
    const LunarCase& c = GetParam();
    LunisolarDate date;
    date.setLunar(c.lunarYear, c.lunarMonth, c.lunarDay, c.leapAsked);
    EXPECT_EQ(Held::of(date),
              (Held{c.day.year(), c.day.month(), c.day.day(), c.lunarYear, c.lunarMonth, c.lunarDay, c.leapHeld}));
    EXPECT_EQ(date.solarDate(), c.day);
}

INSTANTIATE_TEST_SUITE_P(Table, LunarToSolar, ::testing::Values(
    LunarCase{1900, 1, 1, false, QDate(1900, 1, 31), false},
    LunarCase{2017, 6, 1, true, QDate(2017, 7, 23), true},
    LunarCase{2017, 6, 1, false, QDate(2017, 6, 24), false},
    // 2017's leap month is the sixth: the flag on the fifth is dropped.
    LunarCase{2017, 5, 1, true, QDate(2017, 5, 26), false},
    LunarCase{2017, 7, 1, false, QDate(2017, 8, 22), false},
    LunarCase{2017, 7, 1, true, QDate(2017, 8, 22), false},
    LunarCase{2049, 12, 29, false, QDate(2050, 1, 22), false},
    // The empty 2050 slot: no leap month, months of 29 days.
    LunarCase{2050, 1, 1, false, QDate(2050, 1, 23), false},
    LunarCase{2050, 2, 1, true, QDate(2050, 2, 21), false}));

TEST(LunarToSolar, AgreesWithTheMonthByMonthSumForEveryMonthOfTheTables)
{
    for (int year = 1900; year <= 2050; ++year) {
        for (int month = 1; month <= 12; ++month) {
            // Days -1, 0, 30 and 31 fall outside some months; they must count on from the month's
            // start exactly as the reference sum does.
            for (const int day : {-1, 0, 1, 29, 30, 31}) {
                for (const bool leap : {false, true}) {
                    LunisolarDate date;
                    date.setLunar(year, month, day, leap);
                    ASSERT_EQ(date.solarDate(), sumFrom1900(year, month, day, leap))
                        << year << '-' << month << '-' << day << (leap ? " leap" : "");
                    const int leapMonth =
                        lunar::leapMonthOf(lunar::lYearInfo[static_cast<std::size_t>(year - lunar::kFirstYear)]);
                    // isLeapMonth is true only when the flag was asked and the month is that
                    // year's leap month.
                    ASSERT_EQ(date.isLeapMonth(), leap && leapMonth == month);
                }
            }
        }
    }
}

TEST(LunarToSolar, RoundTripsEverySolarDayOfTheRange)
{
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1)) {
        const LunisolarDate forth = solar(day);
        LunisolarDate back;
        back.setLunar(forth.lunarYear(), forth.lunarMonth(), forth.lunarDay(), forth.isLeapMonth());
        // Converting each day to lunar and back must reproduce the whole held state and the same
        // solar date.
        ASSERT_EQ(Held::of(back), Held::of(forth));
        ASSERT_EQ(back.solarDate(), day);
    }
}

TEST(LunarToSolar, ConsecutiveSolarDaysStepThroughWellFormedLunarMonths)
{
    Held previous = Held::of(solar(kFirstDay));
    int leapMonthsInYear = 0;
    for (QDate day = kFirstDay.addDays(1); day <= kLastDay; day = day.addDays(1)) {
        const Held held = Held::of(solar(day));
        ASSERT_GE(held.lunarDay, 1) << held;
        ASSERT_LE(held.lunarDay, 30) << held;
        // Within a month the lunar day rises by one, and year, month and leap flag stay the same.
        if (held.lunarDay != 1) {
            ASSERT_EQ(held,
                (Held { held.solarYear, held.solarMonth, held.solarDay, previous.lunarYear, previous.lunarMonth,
                    previous.lunarDay + 1, previous.leap }));
        } else {
            // A new month starts only after day 29 or 30.
            ASSERT_GE(previous.lunarDay, 29) << previous;
            if (held.leap) {
                // A leap month follows the ordinary month of its number, once a year.
                ASSERT_EQ(held.lunarMonth, previous.lunarMonth) << held;
                ASSERT_FALSE(previous.leap);
                // The counter is reset at each lunar new year, so a second leap month in one year
                // fails here.
                ASSERT_EQ(++leapMonthsInYear, 1) << held;
            } else if (held.lunarMonth == 1) {
                ASSERT_EQ(previous.lunarMonth, 12) << held;
                ASSERT_EQ(held.lunarYear, previous.lunarYear + 1) << held;
                leapMonthsInYear = 0;
            } else {
                ASSERT_EQ(held.lunarMonth, previous.lunarMonth + 1) << held;
                ASSERT_EQ(held.lunarYear, previous.lunarYear);
            }
        }
        previous = held;
    }
}

TEST(LunarToSolar, YearsOutsideTheTablesOrMonthsOutside1To12AreRefused)
{
    LunisolarDate date;
    date.setSolar(2017, 4, 12);
    const Held before = Held::of(date);
    for (const auto& [y, m] : {std::pair{1899, 1}, std::pair{2051, 1}, std::pair{std::numeric_limits<int>::min(), 1},
                               std::pair{2017, 0}, std::pair{2017, 13}, std::pair{2017, -1}}) {
        // Each refused call must throw std::out_of_range and leave the previously held date
        // untouched.
        EXPECT_THROW(date.setLunar(y, m, 1, false), std::out_of_range) << y << '-' << m;
        EXPECT_EQ(Held::of(date), before);
    }
}

TEST(LunarToSolar, DaysBeyondTheMonthCountOnFromItsStart)
{
    LunisolarDate date;
    date.setLunar(2017, 1, 0, false);
    // Day 0 is the day before the first of the month: lunar 2017-01-01 is 2017-01-28, so day 0 is
    // 2017-01-27.
    EXPECT_EQ(date.solarDate(), QDate(2017, 1, 27));
    date.setLunar(2017, 1, std::numeric_limits<int>::max(), false);
    // INT_MAX days are added to the start of the month without int overflow.
    EXPECT_EQ(date.solarDate(), QDate(2017, 1, 27).addDays(std::numeric_limits<int>::max()));
}

// --- the official calendar --------------------------------------------------

struct NewYearCase {
    QDate springFestival;
    // Found by asking setLunar for each month with the leap flag and keeping the one month that
    // reports isLeapMonth.
    int leapMonth; // of the lunar year that begins that day, 0 for none
};

void PrintTo(const NewYearCase& c, std::ostream* out)
{
    *out << c.springFestival.toString(Qt::ISODate).toStdString();
}

class OfficialCalendar : public ::testing::TestWithParam<NewYearCase> {};

TEST_P(OfficialCalendar, SpringFestivalAndLeapMonthMatch)
{
    const NewYearCase& c = GetParam();
    const int year = c.springFestival.year();
    EXPECT_EQ(Held::of(solar(c.springFestival)),
              (Held{year, c.springFestival.month(), c.springFestival.day(), year, 1, 1, false}));
    // kFirstDay has no eve inside the range, so the previous-year check starts after it.
    if (c.springFestival > kFirstDay) {
        const LunisolarDate eve = solar(c.springFestival.addDays(-1));
        EXPECT_EQ(eve.lunarYear(), year - 1);
        EXPECT_EQ(eve.lunarMonth(), 12);
    }

    int leapMonth = 0;
    for (int month = 1; month <= 12; ++month) {
        LunisolarDate date;
        date.setLunar(year, month, 1, true);
        if (date.isLeapMonth()) {
            EXPECT_EQ(leapMonth, 0) << "two leap months in " << year;
            leapMonth = month;
        }
    }
    EXPECT_EQ(leapMonth, c.leapMonth) << year;
}

INSTANTIATE_TEST_SUITE_P(Table, OfficialCalendar, ::testing::Values(
    NewYearCase{QDate(1900, 1, 31), 8}, NewYearCase{QDate(2000, 2, 5), 0},
    NewYearCase{QDate(2001, 1, 24), 4}, NewYearCase{QDate(2002, 2, 12), 0},
    NewYearCase{QDate(2003, 2, 1), 0}, NewYearCase{QDate(2004, 1, 22), 2},
    NewYearCase{QDate(2005, 2, 9), 0}, NewYearCase{QDate(2006, 1, 29), 7},
    NewYearCase{QDate(2007, 2, 18), 0}, NewYearCase{QDate(2008, 2, 7), 0},
    NewYearCase{QDate(2009, 1, 26), 5}, NewYearCase{QDate(2010, 2, 14), 0},
    NewYearCase{QDate(2011, 2, 3), 0}, NewYearCase{QDate(2012, 1, 23), 4},
    NewYearCase{QDate(2013, 2, 10), 0}, NewYearCase{QDate(2014, 1, 31), 9},
    NewYearCase{QDate(2015, 2, 19), 0}, NewYearCase{QDate(2016, 2, 8), 0},
    NewYearCase{QDate(2017, 1, 28), 6}, NewYearCase{QDate(2018, 2, 16), 0},
    NewYearCase{QDate(2019, 2, 5), 0}, NewYearCase{QDate(2020, 1, 25), 4},
    NewYearCase{QDate(2021, 2, 12), 0}, NewYearCase{QDate(2022, 2, 1), 0},
    NewYearCase{QDate(2023, 1, 22), 2}, NewYearCase{QDate(2024, 2, 10), 0},
    NewYearCase{QDate(2025, 1, 29), 6}, NewYearCase{QDate(2026, 2, 17), 0},
    NewYearCase{QDate(2033, 1, 31), 11}, NewYearCase{QDate(2034, 2, 19), 0}));

// --- weekday, today, the fresh object ---------------------------------------

TEST(WeekDay, CountsFromSundayAsOne)
{
    EXPECT_EQ(solar(2017, 4, 12).weekDay(), 4);
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1))
        ASSERT_EQ(solar(day).weekDay(), day.dayOfWeek() % 7 + 1) << day.toString(Qt::ISODate).toStdString();
}

TEST(WeekDay, FollowsTheHeldDateAfterALunarInitialisation)
{
    LunisolarDate date;
    date.setLunar(2017, 6, 1, true); // 2017-07-23, a Sunday
    EXPECT_EQ(date.weekDay(), 1);
}

TEST(IsToday, ComparesItsArgumentsWithTheClockNotTheHeldDate)
{
    test::FakeServices services;
    // One second before midnight, so advancing the clock 1000 ms crosses into the 13th.
    services.clock.set(QDateTime(QDate(2017, 4, 12), QTime(23, 59, 59)));
    LunisolarDate date;
    date.setSolar(2020, 1, 1);
    // The held 2020 date plays no part; only the arguments and the clock are compared.
    EXPECT_TRUE(date.isToday(2017, 4, 12));
    EXPECT_FALSE(date.isToday(2020, 1, 1));
    EXPECT_FALSE(date.isToday(2017, 4, 13));
    EXPECT_FALSE(date.isToday(2017, 5, 12));
    EXPECT_FALSE(date.isToday(2016, 4, 12));
    services.clock.advanceMs(1000);
    EXPECT_TRUE(date.isToday(2017, 4, 13));
    EXPECT_FALSE(date.isToday(2017, 4, 12));
}

TEST(FreshObject, HoldsZerosUntilInitialised)
{
    const LunisolarDate date;
    EXPECT_EQ(Held::of(date), (Held{0, 0, 0, 0, 0, 0, false}));
    // Even the zeroed fields give a valid QDate.
    EXPECT_EQ(date.solarDate(), QDate(1899, 12, 30));
}

TEST(Reinitialisation, ReplacesTheWholeHeldState)
{
    LunisolarDate date;
    date.setLunar(2017, 6, 1, true);
    // The solar call must also clear the earlier leap flag, and the later lunar call must replace
    // the solar fields.
    date.setSolar(2017, 6, 24);
    EXPECT_EQ(Held::of(date), Held::of(solar(2017, 6, 24)));
    date.setSolar(2017, 7, 23);
    date.setLunar(2017, 5, 1, false);
    EXPECT_EQ(Held::of(date), Held::of(solar(2017, 5, 26)));
}
