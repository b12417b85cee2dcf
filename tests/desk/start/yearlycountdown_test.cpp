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

TEST(YearlyCountdown, WidgetCountsToTheDayAndRollsOverAfterIt)
{
    const CountedEvent mother{QDate(1980, 9, 23), false, true, true};
    CountdownText eve = computeEventCountdown(QDate(2020, 9, 29), QTime(12, 0), mother, QString());
    EXPECT_EQ(eve.prefix, QStringLiteral("还有"));
    EXPECT_EQ(eve.number, QStringLiteral("1"));
    CountdownText day = computeEventCountdown(QDate(2020, 10, 1), QTime(12, 0), mother, QString());
    EXPECT_EQ(day.prefix, QStringLiteral("就是"));
    EXPECT_EQ(day.number, QStringLiteral("今天"));
    CountdownText after = computeEventCountdown(QDate(2020, 10, 2), QTime(12, 0), mother, QString());
    EXPECT_EQ(after.prefix, QStringLiteral("还有"));
    EXPECT_EQ(after.number, QString::number(QDate(2020, 10, 2).daysTo(QDate(2021, 9, 21)) - 1));
}

TEST(YearlyCountdown, AgeModeCountsLunarBirthdaysPassed)
{
    // Born on 中秋 1980: on 2020-09-30 (八月十四) the Gregorian birthday has
    // passed, the lunar one not yet.
    EXPECT_EQ(lunarAgeYears(QDate(1980, 9, 23), QDate(2020, 9, 30)), 39);
    EXPECT_EQ(lunarAgeYears(QDate(1980, 9, 23), QDate(2020, 10, 1)), 40);
    EXPECT_EQ(lunarAgeYears(QDate(1980, 9, 23), QDate(1980, 9, 23)), 0);
    EXPECT_FALSE(lunarAgeYears(QDate(1800, 1, 1), QDate(2020, 1, 1)));
    CountedEvent age{QDate(1980, 9, 23), true, false, true};
    EXPECT_EQ(computeEventCountdown(QDate(2020, 9, 30), QTime(12, 0), age, QString()).number, QStringLiteral("39"));
    age.lunar = false;
    EXPECT_EQ(computeEventCountdown(QDate(2020, 9, 30), QTime(12, 0), age, QString()).number, QStringLiteral("40"));
}

} // namespace
