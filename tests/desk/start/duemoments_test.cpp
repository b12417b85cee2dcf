/*
 * Tests when the next midnight and the next timed shutdown fall due, using fixed moments in April
 * 2017. Shutdown is due only when enabled and given a full "hh:mm:ss" text.
 */
#include "desk/start/duemoments.h"

#include <gtest/gtest.h>

using namespace tamsel::desk;

namespace {

// Builds a moment on the given day of April 2017, so the cases compare days and times without a
// time zone shift.
QDateTime at(int day, int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2017, 4, day), QTime(h, m, s, ms));
}

TEST(DueMoments, MidnightIsTheStartOfTheNextDay)
{
    // Any time in the day, even exactly midnight, moves on to the following midnight.
    EXPECT_EQ(nextMidnight(at(12, 13, 5, 9)), at(13, 0, 0, 0));
    EXPECT_EQ(nextMidnight(at(12, 0, 0, 0)), at(13, 0, 0, 0));
    EXPECT_EQ(nextMidnight(at(12, 23, 59, 59, 999)), at(13, 0, 0, 0));
}

TEST(DueMoments, ShutdownIsTheNextMatchingSecondAfterThisOne)
{
    const QString t = QStringLiteral("13:05:10");
    // 999 ms before the matching second it is still due today, at the whole second.
    EXPECT_EQ(nextShutdownMoment(at(12, 13, 5, 9, 999), true, t), at(12, 13, 5, 10));
    // Inside the matching second it has had its turn: tomorrow.
    EXPECT_EQ(nextShutdownMoment(at(12, 13, 5, 10, 0), true, t), at(13, 13, 5, 10));
    EXPECT_EQ(nextShutdownMoment(at(12, 13, 5, 10, 500), true, t), at(13, 13, 5, 10));
    // Past the time of day, the next turn is on the following day.
    EXPECT_EQ(nextShutdownMoment(at(12, 23, 0, 0), true, t), at(13, 13, 5, 10));
    // Off, or a text no second ever shows: never due.
    EXPECT_FALSE(nextShutdownMoment(at(12, 13, 0, 0), false, t).isValid());
    // Each text is rejected: an hour past 23, an unpadded hour, no seconds, an empty text and a
    // trailing space.
    for (const char* never : {"25:00:00", "1:05:10", "13:05", "", "13:05:10 "})
        EXPECT_FALSE(nextShutdownMoment(at(12, 13, 0, 0), true, QString::fromLatin1(never)).isValid()) << never;
}

} // namespace
