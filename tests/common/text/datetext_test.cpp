/*
 * Checks the date texts. shortDate writes year/month/day without leading zeros, while
 * parseShortDate and parseShortDateTime read either the slash or the dash form. Both return an
 * empty result for anything that is not a real date or time, and timeText always pads to hh:mm:ss.
 */
#include "common/text/datetext.h"

#include <gtest/gtest.h>

using namespace tamsel::text;

TEST(DateText, WritesTheChineseShortForm)
{
    EXPECT_EQ(shortDate(QDate(2017, 4, 12)), QStringLiteral("2017/4/12"));
    EXPECT_EQ(shortDate(QDate(2000, 12, 1)), QStringLiteral("2000/12/1"));
    EXPECT_EQ(shortDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)), QStringLiteral("2017/4/12 13:05:09"));
    // An invalid date gives an empty string.
    EXPECT_EQ(shortDate(QDate()), QString());
}

TEST(DateText, ReadsSlashAndDashForms)
{
    EXPECT_EQ(parseShortDate(u"2017/4/12"), QDate(2017, 4, 12));
    EXPECT_EQ(parseShortDate(u"2017-04-12"), QDate(2017, 4, 12));
    // Surrounding spaces are trimmed, and the 29th of February is accepted in a leap year.
    EXPECT_EQ(parseShortDate(u" 2012/2/29 "), QDate(2012, 2, 29));
    const auto withTime = parseShortDateTime(u"2017/4/12 9:05:07");
    ASSERT_TRUE(withTime);
    EXPECT_EQ(withTime->time, QTime(9, 5, 7));
    EXPECT_EQ(parseShortDateTime(u"2017/4/12 9:05")->time, QTime(9, 5));
}

TEST(DateText, RejectsWhatIsNotADate)
{
    // The cases are missing parts, days the month does not have, mixed separators, month 13,
    // trailing text, hour 25 and extra parts.
    for (const char16_t* bad : {u"", u"abc", u"2017/4", u"2017/2/30", u"2013/2/29", u"2017/4-12",
                                u"2017/13/1", u"2017/4/12x", u"2017/4/12 25:00", u"12/4/2017/1"})
        EXPECT_FALSE(parseShortDate(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(DateText, TimeOfDayBox)
{
    EXPECT_EQ(timeText(QTime(0, 0)), QStringLiteral("00:00:00"));
    EXPECT_EQ(timeText(QTime(7, 5, 3)), QStringLiteral("07:05:03"));
}
