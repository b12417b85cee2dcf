// The yearly countdown: the day it counts to, Gregorian or lunar, and the
// age in lunar years.

#include "desk/start/yearlycountdown.h"

#include <gtest/gtest.h>

using namespace tamsel::desk;

namespace {

struct TargetCase {
    const char* name;
    CountedEvent event;
    QDate today;
    QDate expected;
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class CountdownTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CountdownTarget, IsTheNextOccurrenceOnOrAfterToday)
{
    EXPECT_EQ(countdownTarget(GetParam().event, GetParam().today), GetParam().expected) << GetParam().name;
}

// 1980-09-23 and 2020-10-01 and 2021-09-21 are 中秋 (八月十五); 2020-06-06 is 闰四月十五.
INSTANTIATE_TEST_SUITE_P(Table, CountdownTarget,
    ::testing::Values(
        TargetCase { "once", { QDate(1960, 5, 1), false, false, false }, QDate(2017, 4, 12), QDate(1960, 5, 1) },
        TargetCase { "yearlyAhead", { QDate(1960, 5, 1), false, true, false }, QDate(2017, 4, 12), QDate(2017, 5, 1) },
        TargetCase {
            "yearlyOnTheDay", { QDate(1960, 5, 1), false, true, false }, QDate(2017, 5, 1), QDate(2017, 5, 1) },
        TargetCase {
            "yearlyDayAfter", { QDate(1960, 5, 1), false, true, false }, QDate(2017, 5, 2), QDate(2018, 5, 1) },
        TargetCase { "leapDay", { QDate(2012, 2, 29), false, true, false }, QDate(2017, 3, 1), QDate(2020, 2, 29) },
        TargetCase { "lunarAhead", { QDate(1980, 9, 23), false, true, true }, QDate(2020, 6, 1), QDate(2020, 10, 1) },
        TargetCase {
            "lunarDayAfter", { QDate(1980, 9, 23), false, true, true }, QDate(2020, 10, 2), QDate(2021, 9, 21) },
        TargetCase {
            "lunarLeapMonth", { QDate(2020, 6, 6), false, true, true }, QDate(2020, 6, 7), QDate(2021, 5, 26) },
        TargetCase { "lunarOnlyWithYearly", { QDate(1980, 9, 23), false, false, true }, QDate(2020, 6, 1),
            QDate(1980, 9, 23) }));

struct WidgetCase {
    const char* name;
    CountedEvent event;
    QDate today;
    QString prefix;
    QString number;
};

void PrintTo(const WidgetCase& c, std::ostream* os)
{
    *os << c.name;
}

class YearlyWidget : public ::testing::TestWithParam<WidgetCase> {};

TEST_P(YearlyWidget, CountsToTheDayAndRollsOverAfterIt)
{
    const WidgetCase& c = GetParam();
    const CountdownText t = computeEventCountdown(c.today, QTime(12, 0), c.event, QString());
    EXPECT_EQ(t.prefix, c.prefix);
    EXPECT_EQ(t.number, c.number);
}

// The widget shows the whole days left before the target day (today's
// remainder is on the second line). Days counted by hand between dates of
// published calendars: 中秋 2020-10-01, 2021-09-21, 2022-09-10; 春节
// 2024-02-10, 2025-01-29, 2026-02-17.
const CountedEvent kMidAutumn{QDate(1980, 9, 23), false, true, true};
const CountedEvent kSpringFestival{QDate(2024, 2, 10), false, true, true};
const CountedEvent kMayDay{QDate(1960, 5, 1), false, true, false};
const CountedEvent kLeapDay{QDate(2012, 2, 29), false, true, false};
const QString kAhead = QStringLiteral("还有");

INSTANTIATE_TEST_SUITE_P(Table, YearlyWidget, ::testing::Values(
    WidgetCase{"midAutumnEve", kMidAutumn, QDate(2020, 9, 29), kAhead, QStringLiteral("1")},
    WidgetCase{"midAutumnDay", kMidAutumn, QDate(2020, 10, 1), QStringLiteral("就是"), QStringLiteral("今天")},
    // 2020-10-02 .. 2021-10-02 is 365 days, less 11 to 21 September: 354.
    WidgetCase{"midAutumnDayAfter", kMidAutumn, QDate(2020, 10, 2), kAhead, QStringLiteral("353")},
    // 365 less 12: 353.
    WidgetCase{"midAutumn2021DayAfter", kMidAutumn, QDate(2021, 9, 22), kAhead, QStringLiteral("352")},
    // 2024-02-11 .. 2025-02-11 holds 29 February: 366, less 13: 353.
    WidgetCase{"springFestivalDayAfter", kSpringFestival, QDate(2024, 2, 11), kAhead, QStringLiteral("352")},
    // New Year's Day falls before 春节, still in lunar 2024: 28 days.
    WidgetCase{"springFestivalFromJanuary", kSpringFestival, QDate(2025, 1, 1), kAhead, QStringLiteral("27")},
    WidgetCase{"springFestival2025", kSpringFestival, QDate(2025, 1, 29), QStringLiteral("就是"), QStringLiteral("今天")},
    // 365 to 2026-01-30, then 18 to 17 February: 383.
    WidgetCase{"springFestival2025DayAfter", kSpringFestival, QDate(2025, 1, 30), kAhead, QStringLiteral("382")},
    // 2017-05-02 .. 2018-05-01: 364.
    WidgetCase{"mayDayAfter", kMayDay, QDate(2017, 5, 2), kAhead, QStringLiteral("363")},
    // 2017-03-01 .. 2020-03-01 is 365 + 365 + 366, less one: 1095.
    WidgetCase{"leapDayFromMarch", kLeapDay, QDate(2017, 3, 1), kAhead, QStringLiteral("1094")},
    // 31 days of January and 29 of February: 60.
    WidgetCase{"leapDayFromNewYearsEve", kLeapDay, QDate(2019, 12, 31), kAhead, QStringLiteral("59")}));

TEST(YearlyCountdown, AgeModeCountsLunarBirthdaysPassed)
{
    // Born on 中秋 1980: on 2020-09-30 (八月十四) the Gregorian birthday has
    // passed, the lunar one not yet.
    EXPECT_EQ(lunarAgeYears(QDate(1980, 9, 23), QDate(2020, 9, 30)), 39);
    EXPECT_EQ(lunarAgeYears(QDate(1980, 9, 23), QDate(2020, 10, 1)), 40);
    EXPECT_EQ(lunarAgeYears(QDate(1980, 9, 23), QDate(1980, 9, 23)), 0);
    // Born on 春节 2024 (2024-02-10): one on 春节 2025 (2025-01-29), before
    // the Gregorian birthday; two only on 春节 2026 (2026-02-17), after it.
    EXPECT_EQ(lunarAgeYears(QDate(2024, 2, 10), QDate(2025, 1, 28)), 0);
    EXPECT_EQ(lunarAgeYears(QDate(2024, 2, 10), QDate(2025, 1, 29)), 1);
    EXPECT_EQ(lunarAgeYears(QDate(2024, 2, 10), QDate(2026, 2, 16)), 1);
    EXPECT_EQ(lunarAgeYears(QDate(2024, 2, 10), QDate(2026, 2, 17)), 2);
    EXPECT_FALSE(lunarAgeYears(QDate(1800, 1, 1), QDate(2020, 1, 1)));
    CountedEvent age{QDate(1980, 9, 23), true, false, true};
    EXPECT_EQ(computeEventCountdown(QDate(2020, 9, 30), QTime(12, 0), age, QString()).number, QStringLiteral("39"));
    age.lunar = false;
    EXPECT_EQ(computeEventCountdown(QDate(2020, 9, 30), QTime(12, 0), age, QString()).number, QStringLiteral("40"));
}

} // namespace
