// Six lunar years whose table rows were corrected, pinned month by month to
// the official calendar: the first day of every lunar month that begins in
// the civil year (from the new moons in China Standard Time), so that going
// back to any old row fails here.

#include "desk/calendar/lunisolardate.h"
#include "tests/desk/calendar/held.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using tamsel::LunisolarDate;
using tamsel::test::solar;

namespace {

// One expected first day of a lunar month: the civil day and the lunar year, month and leap flag
// that solar() must report for it.
struct MonthStart {
    QDate day;
    // lunarYear is the year the lunar month belongs to, so a January first day before the New Year
    // carries the year before, e.g. 1954-01-05 is month 12 of 1953.
    int lunarYear, lunarMonth;
    // Set only for the repeated month: in 1933 month 5 begins twice, on 1933-05-24 and again, as
    // the leap month, on 1933-06-23.
    bool leap;
};

// starts must hold every first day inside the civil year, because the sweep in the test treats any
// day not listed as one that must not be a first day.
struct PinnedYear {
    int year;
    std::vector<MonthStart> starts;
};

// gtest calls this to name a failing parameter, so the report shows the civil year instead of the
// struct's bytes.
void PrintTo(const PinnedYear& y, std::ostream* out)
{
    *out << y.year;
}

class PinnedLunarYear : public ::testing::TestWithParam<PinnedYear> { };

TEST_P(PinnedLunarYear, EveryMonthBeginsOnItsOfficialDay)
{
    const PinnedYear& y = GetParam();
    // Gathers the listed first days so the sweep below can check both ways: a listed day is day 1,
    // and a day not listed is not.
    std::set<QDate> firstDays;
    for (const MonthStart& m : y.starts) {
        firstDays.insert(m.day);
        const LunisolarDate d = solar(m.day);
        // Each message carries the ISO day, so a failure points straight at the row that differs.
        EXPECT_EQ(d.lunarYear(), m.lunarYear) << m.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.lunarMonth(), m.lunarMonth) << m.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.isLeapMonth(), m.leap) << m.day.toString(Qt::ISODate).toStdString();
    }
    // No other day of the civil year is a first day.
    for (QDate day(y.year, 1, 1); day.year() == y.year; day = day.addDays(1))
        EXPECT_EQ(solar(day).lunarDay() == 1, firstDays.count(day) == 1) << day.toString(Qt::ISODate).toStdString();
}

// The rows hold 12 or 13 first days, as many new moons as fall in the civil year; 2033 opens with
// month 12 of 2032 on its very first day and ends with the leap eleventh month starting
// 2033-12-22.
INSTANTIATE_TEST_SUITE_P(Official, PinnedLunarYear, ::testing::Values(
    PinnedYear{1933, {
        {QDate(1933, 1, 26), 1933, 1, false}, {QDate(1933, 2, 24), 1933, 2, false},
        {QDate(1933, 3, 26), 1933, 3, false}, {QDate(1933, 4, 25), 1933, 4, false},
        {QDate(1933, 5, 24), 1933, 5, false}, {QDate(1933, 6, 23), 1933, 5, true},
        {QDate(1933, 7, 23), 1933, 6, false}, {QDate(1933, 8, 21), 1933, 7, false},
        {QDate(1933, 9, 20), 1933, 8, false}, {QDate(1933, 10, 19), 1933, 9, false},
        {QDate(1933, 11, 18), 1933, 10, false}, {QDate(1933, 12, 17), 1933, 11, false}}},
    PinnedYear{1954, {
        {QDate(1954, 1, 5), 1953, 12, false}, {QDate(1954, 2, 3), 1954, 1, false},
        {QDate(1954, 3, 5), 1954, 2, false}, {QDate(1954, 4, 3), 1954, 3, false},
        {QDate(1954, 5, 3), 1954, 4, false}, {QDate(1954, 6, 1), 1954, 5, false},
        {QDate(1954, 6, 30), 1954, 6, false}, {QDate(1954, 7, 30), 1954, 7, false},
        {QDate(1954, 8, 28), 1954, 8, false}, {QDate(1954, 9, 27), 1954, 9, false},
        {QDate(1954, 10, 27), 1954, 10, false}, {QDate(1954, 11, 25), 1954, 11, false},
        {QDate(1954, 12, 25), 1954, 12, false}}},
    PinnedYear{1956, {
        {QDate(1956, 1, 13), 1955, 12, false}, {QDate(1956, 2, 12), 1956, 1, false},
        {QDate(1956, 3, 12), 1956, 2, false}, {QDate(1956, 4, 11), 1956, 3, false},
        {QDate(1956, 5, 10), 1956, 4, false}, {QDate(1956, 6, 9), 1956, 5, false},
        {QDate(1956, 7, 8), 1956, 6, false}, {QDate(1956, 8, 6), 1956, 7, false},
        {QDate(1956, 9, 5), 1956, 8, false}, {QDate(1956, 10, 4), 1956, 9, false},
        {QDate(1956, 11, 3), 1956, 10, false}, {QDate(1956, 12, 2), 1956, 11, false}}},
    PinnedYear{1978, {
        {QDate(1978, 1, 9), 1977, 12, false}, {QDate(1978, 2, 7), 1978, 1, false},
        {QDate(1978, 3, 9), 1978, 2, false}, {QDate(1978, 4, 7), 1978, 3, false},
        {QDate(1978, 5, 7), 1978, 4, false}, {QDate(1978, 6, 6), 1978, 5, false},
        {QDate(1978, 7, 5), 1978, 6, false}, {QDate(1978, 8, 4), 1978, 7, false},
        {QDate(1978, 9, 3), 1978, 8, false}, {QDate(1978, 10, 2), 1978, 9, false},
        {QDate(1978, 11, 1), 1978, 10, false}, {QDate(1978, 11, 30), 1978, 11, false},
        {QDate(1978, 12, 30), 1978, 12, false}}},
    PinnedYear{1996, {
        {QDate(1996, 1, 20), 1995, 12, false}, {QDate(1996, 2, 19), 1996, 1, false},
        {QDate(1996, 3, 19), 1996, 2, false}, {QDate(1996, 4, 18), 1996, 3, false},
        {QDate(1996, 5, 17), 1996, 4, false}, {QDate(1996, 6, 16), 1996, 5, false},
        {QDate(1996, 7, 16), 1996, 6, false}, {QDate(1996, 8, 14), 1996, 7, false},
        {QDate(1996, 9, 13), 1996, 8, false}, {QDate(1996, 10, 12), 1996, 9, false},
        {QDate(1996, 11, 11), 1996, 10, false}, {QDate(1996, 12, 11), 1996, 11, false}}},
    PinnedYear{2033, {
        {QDate(2033, 1, 1), 2032, 12, false}, {QDate(2033, 1, 31), 2033, 1, false},
        {QDate(2033, 3, 1), 2033, 2, false}, {QDate(2033, 3, 31), 2033, 3, false},
        {QDate(2033, 4, 29), 2033, 4, false}, {QDate(2033, 5, 28), 2033, 5, false},
        {QDate(2033, 6, 27), 2033, 6, false}, {QDate(2033, 7, 26), 2033, 7, false},
        {QDate(2033, 8, 25), 2033, 8, false}, {QDate(2033, 9, 23), 2033, 9, false},
        {QDate(2033, 10, 23), 2033, 10, false}, {QDate(2033, 11, 22), 2033, 11, false},
        {QDate(2033, 12, 22), 2033, 11, true}}}));

// Day 15 of the eighth month, counted from the pinned first days: 1978-09-03 plus 14 days is
// 1978-09-17, and 1996-09-13 plus 14 is 1996-09-27.
TEST(PinnedLunarYear, MidAutumnFallsOnItsOfficialDay)
{
    for (const QDate day : {QDate(1978, 9, 17), QDate(1996, 9, 27)}) {
        const LunisolarDate d = solar(day);
        // The year in the message tells which of the two dates failed.
        EXPECT_EQ(d.lunarMonth(), 8) << day.year();
        EXPECT_EQ(d.lunarDay(), 15) << day.year();
        EXPECT_FALSE(d.isLeapMonth()) << day.year();
    }
}

} // namespace
