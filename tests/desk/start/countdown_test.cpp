/*
 * Tests computeCountdown, which turns today's date, the time now, the event date, the age-mode
 * flag and the previous detail text into the widget's prefix, number, unit, detail and caption. It
 * also tests ageFigures, which counts whole years, months and days since an event, and the timed
 * shutdown check: both the plain per-second test and ShutdownTrigger, which fires once per
 * matching second.
 */
#include "desk/start/countdown.h"

#include <gtest/gtest.h>

using namespace tamsel::desk;

namespace {

struct Case {
    const char* name;
    QDate today;
    QTime now;
    QDate event;
    bool ageMode;
    QString prefix;
    QString number;
    std::optional<QString> unit;
    std::optional<QString> detail;
    bool detailShown;
    std::optional<QString> caption;
};

// Lets gtest show the row name for a failing case instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Countdown : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(Countdown, ProducesTheWidgetTexts)
{
    const Case& c = GetParam();
    // PREV is passed as the detail text from the previous tick, and in the rows for future events
    // the caption ends with it.
    const CountdownText t = computeCountdown(c.today, c.now, c.event, c.ageMode, QStringLiteral("PREV"));
    EXPECT_EQ(t.prefix, c.prefix);
    EXPECT_EQ(t.number, c.number);
    EXPECT_EQ(t.unit, c.unit);
    EXPECT_EQ(t.detail, c.detail);
    EXPECT_EQ(t.detailShown, c.detailShown);
    EXPECT_EQ(t.caption, c.caption);
}

const QTime kNoon(13, 5, 9);
// The time left today is counted up to 23:59:59, so from 13:05:09 it is 10 h 54 min 50 s; the
// lastSecond row shows that 23:59:59 itself gives all zeros.
const QString kLeft = QStringLiteral("10小时54分50秒");

// Days ahead are counted without today's partial day, so 12 April to 1 May gives 18 and tomorrow
// gives 0, while days passed are the whole difference, 1311 from 9 September 2013. In age mode the
// detail holds the months and days past the last birthday and is empty on the day itself. A future
// event in age mode keeps the countdown caption but leaves the number and unit empty. A
// std::nullopt column expects that text to be absent, which is not the same as an empty string.
INSTANTIATE_TEST_SUITE_P(Table, Countdown,
    ::testing::Values(Case { "ahead", QDate(2017, 4, 12), kNoon, QDate(2017, 5, 1), false, QStringLiteral("还有"),
                          QStringLiteral("18"), std::nullopt, kLeft, true, QStringLiteral("还有18天PREV") },
        Case { "tomorrow", QDate(2017, 4, 12), kNoon, QDate(2017, 4, 13), false, QStringLiteral("还有"),
            QStringLiteral("0"), std::nullopt, kLeft, true, QStringLiteral("还有0天PREV") },
        Case { "today", QDate(2017, 4, 12), kNoon, QDate(2017, 4, 12), false, QStringLiteral("就是"),
            QStringLiteral("今天"), QString(), kLeft, false, QStringLiteral("就是今天！") },
        Case { "todayAge", QDate(2017, 4, 12), kNoon, QDate(2017, 4, 12), true, QStringLiteral("就是"),
            QStringLiteral("今天"), QString(), std::nullopt, false, QStringLiteral("就是今天！") },
        Case { "passed", QDate(2017, 4, 12), kNoon, QDate(2013, 9, 9), false, QStringLiteral("过去"),
            QStringLiteral("1311"), std::nullopt, kLeft, false, QStringLiteral("过去1311天") },
        Case { "age", QDate(2017, 4, 12), kNoon, QDate(2013, 9, 9), true, QStringLiteral("今天"), QStringLiteral("3"),
            QStringLiteral("岁"), QStringLiteral("7个月3天"), true, std::nullopt },
        Case { "birthday", QDate(2017, 9, 9), kNoon, QDate(2013, 9, 9), true, QStringLiteral("今天"),
            QStringLiteral("4"), QStringLiteral("岁"), QString(), true, std::nullopt },
        Case { "dayBefore", QDate(2017, 9, 8), kNoon, QDate(2013, 9, 9), true, QStringLiteral("今天"),
            QStringLiteral("3"), QStringLiteral("岁"), QStringLiteral("11个月30天"), true, std::nullopt },
        Case { "leapAdjusted", QDate(2016, 2, 10), kNoon, QDate(2012, 2, 10), true, QStringLiteral("今天"),
            QStringLiteral("3"), QStringLiteral("岁"), QString(), true, std::nullopt },
        Case { "leapNextDay", QDate(2016, 2, 11), kNoon, QDate(2012, 2, 10), true, QStringLiteral("今天"),
            QStringLiteral("4"), QStringLiteral("岁"), QStringLiteral("1天"), true, std::nullopt },
        Case { "year2000", QDate(2018, 1, 25), kNoon, QDate(2000, 1, 20), true, QStringLiteral("今天"),
            QStringLiteral("18"), QStringLiteral("岁"), QStringLiteral("5天"), true, std::nullopt },
        Case { "monthsOnly", QDate(2017, 11, 9), kNoon, QDate(2013, 9, 9), true, QStringLiteral("今天"),
            QStringLiteral("4"), QStringLiteral("岁"), QStringLiteral("2个月"), true, std::nullopt },
        Case { "futureAge", QDate(2017, 4, 12), kNoon, QDate(2017, 5, 1), true, QString(), QString(), QString(),
            QStringLiteral("时间差负值"), true, QStringLiteral("还有18天PREV") },
        Case { "lastSecond", QDate(2017, 4, 12), QTime(23, 59, 59), QDate(2017, 5, 1), false, QStringLiteral("还有"),
            QStringLiteral("18"), std::nullopt, QStringLiteral("0小时0分0秒"), true, QStringLiteral("还有18天PREV") },
        Case { "farAhead", QDate(2017, 4, 12), kNoon, QDate(2017, 4, 12).addDays(100000), false, QStringLiteral("还有"),
            QStringLiteral("99999"), std::nullopt, kLeft, true, QStringLiteral("还有99999天PREV") },
        Case { "farPast", QDate(2017, 4, 12), kNoon, QDate(2017, 4, 12).addDays(-100000), false, QStringLiteral("过去"),
            QStringLiteral("100000"), std::nullopt, kLeft, false, QStringLiteral("过去100000天") }));

namespace {

struct AgeCase {
    const char* name;
    QDate today;
    QDate event;
    qint64 years;
    int months;
    qint64 days;
};

void PrintTo(const AgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AgeAroundTheLeapDay : public ::testing::TestWithParam<AgeCase> {};

} // namespace

TEST_P(AgeAroundTheLeapDay, GivesTheTraditionalYearsMonthsAndDays)
{
    const AgeCase& c = GetParam();
    // For example, feb28OnLeapDay has h 1462 and f 1, so years = (1462 − 1 − 1) / 365 = 4.
    const AgeFigures age = ageFigures(c.today, c.event);
    EXPECT_EQ(age.years, c.years);
    EXPECT_EQ(age.months, c.months);
    EXPECT_EQ(age.days, c.days);
}

// Worked by hand: h = days since the event, f = 1 for an event on or before
// 28 February of a year whose last two digits divide by 4, years =
// (h - h/1460 - f)/365. An event on 2012-02-28 is adjusted, one on 29
// February or in March is not; so on the fourth anniversary the first reads
// (1461-1-1)/365 = 3 and the others (1461-1-0)/365 = 4.
INSTANTIATE_TEST_SUITE_P(Table, AgeAroundTheLeapDay, ::testing::Values(
    AgeCase{"feb28OnItsDay", QDate(2016, 2, 28), QDate(2012, 2, 28), 3, 0, 0},         // h 1461, f 1
    AgeCase{"feb28DayBefore", QDate(2016, 2, 27), QDate(2012, 2, 28), 3, 11, 30},      // h 1460; since 28 Jan
    AgeCase{"feb28OnLeapDay", QDate(2016, 2, 29), QDate(2012, 2, 28), 4, 0, 1},        // h 1462
    AgeCase{"feb28OnMarch1", QDate(2016, 3, 1), QDate(2012, 2, 28), 4, 0, 2},          // h 1463
    AgeCase{"feb28InJanuary", QDate(2017, 1, 27), QDate(2012, 2, 28), 4, 10, 30},      // h 1795; since 28 Dec
    AgeCase{"feb27OnItsDay", QDate(2016, 2, 27), QDate(2012, 2, 27), 3, 0, 0},         // h 1461, f 1
    AgeCase{"feb29OnItsDay", QDate(2016, 2, 29), QDate(2012, 2, 29), 4, 0, 0},         // h 1461, f 0
    AgeCase{"feb29DayBefore", QDate(2016, 2, 28), QDate(2012, 2, 29), 3, 11, 30},      // h 1460; since 29 Jan
    AgeCase{"march1OnItsDay", QDate(2016, 3, 1), QDate(2012, 3, 1), 4, 0, 0},          // h 1461, f 0
    AgeCase{"commonYearFeb28", QDate(2017, 2, 28), QDate(2013, 2, 28), 4, 0, 0},       // h 1461, f 0
    AgeCase{"year1900CountsAsLeap", QDate(1901, 1, 1), QDate(1900, 1, 1), 0, 0, 0}));  // h 365, f 1

TEST(Countdown, CaptionRepeatsTheDetailOfThePreviousTick)
{
    const QDate today(2017, 4, 12);
    const QDate event(2017, 5, 1);
    QString detail = QStringLiteral("00小时00分00秒"); // the label's design text
    CountdownText t;
    // The first tick passes the label's design text and the second passes the detail the first
    // tick produced, so the caption shows the 10 h 54 min 50 s both ticks compute for 13:05:09.
    for (int tick = 0; tick < 2; ++tick) {
        t = computeCountdown(today, QTime(13, 5, 9), event, false, detail);
        detail = *t.detail;
    }
    EXPECT_EQ(t.caption, QStringLiteral("还有18天10小时54分50秒"));
}

TEST(Countdown, AnniversaryOnAMissingDayTakesTheMonthsLastDay)
{
    // Born on the 31st; on 15 May the last monthly anniversary is 30 April.
    const AgeFigures age = ageFigures(QDate(2017, 5, 15), QDate(2010, 1, 31));
    EXPECT_EQ(age.days, 15);
    EXPECT_EQ(age.months, 3);
    // Born on 29 February; on 1 March of a common year the anniversary is 28 February.
    EXPECT_EQ(ageFigures(QDate(2017, 3, 1), QDate(2012, 2, 29)).days, 1);
    // Wider counts than 16 bits give the same kind of answer.
    EXPECT_GT(ageFigures(QDate(2017, 4, 12), QDate(1800, 1, 1)).years, 200);
}

TEST(TimedShutdown, DueOnlyInTheMatchingSecond)
{
    const QString at = QStringLiteral("23:30:00");
    // Only the exact second matches, with milliseconds ignored, and the time string must match
    // exactly: 0:00:00 does not count as 00:00:00.
    EXPECT_TRUE(timedShutdownDue(true, at, QTime(23, 30, 0)));
    EXPECT_TRUE(timedShutdownDue(true, at, QTime(23, 30, 0, 900)));
    EXPECT_FALSE(timedShutdownDue(true, at, QTime(23, 30, 1)));
    EXPECT_FALSE(timedShutdownDue(false, at, QTime(23, 30, 0)));
    EXPECT_TRUE(timedShutdownDue(true, QStringLiteral("00:00:00"), QTime(0, 0)));
    EXPECT_FALSE(timedShutdownDue(true, QStringLiteral("0:00:00"), QTime(0, 0)));
}

TEST(TimedShutdown, TriggerFiresOncePerMatchingSecond)
{
    ShutdownTrigger trigger;
    const QString at = QStringLiteral("23:30:00");
    int fired = 0;
    // Ten of these calls fall within 23:30:00, yet only one fires. The same second on the next day
    // fires again, and a disabled check never fires.
    for (int ms = 0; ms < 3000; ms += 100) // 23:29:59.0 .. 23:30:01.9
        fired += trigger.fire(true, at, QDateTime(QDate(2017, 4, 12), QTime(23, 29, 59)).addMSecs(ms)) ? 1 : 0;
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(trigger.fire(true, at, QDateTime(QDate(2017, 4, 13), QTime(23, 30, 0, 500))));
    EXPECT_FALSE(trigger.fire(false, at, QDateTime(QDate(2017, 4, 14), QTime(23, 30, 0))));
}
