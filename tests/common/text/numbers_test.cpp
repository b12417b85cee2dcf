/*
 * Checks the number readers and writers. leadingNumber and leadingInteger read whatever number a
 * text starts with and give 0 when there is none. parseInt32 and parseSingle accept only a whole
 * text whose value fits. roundHalfEven sends halves to the even neighbour, and singleToText writes
 * the shortest form of a float.
 */
#include "common/text/numbers.h"

#include <QString>
#include <gtest/gtest.h>

using namespace tamsel::text;

struct LeadingCase {
    const char16_t* text;
    double value;
};

class LeadingNumber : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumber, ReadsTheNumberATextStartsWith)
{
    EXPECT_DOUBLE_EQ(leadingNumber(QStringView(GetParam().text)), GetParam().value);
}

// Leading spaces are skipped and a sign and a fraction are read, but no exponent: 1e3 gives 1. A
// run of digits too long for any integer still gives its double value.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumber, ::testing::Values(
    LeadingCase{u"70", 70}, LeadingCase{u" 1 ", 1}, LeadingCase{u"  12abc", 12},
    LeadingCase{u"abc12", 0}, LeadingCase{u"", 0}, LeadingCase{u"-5", -5},
    LeadingCase{u"+7", 7}, LeadingCase{u"12.5", 12.5}, LeadingCase{u".5", 0.5},
    LeadingCase{u"3.", 3}, LeadingCase{u"-", 0}, LeadingCase{u"1e3", 1},
    LeadingCase{u"１２", 0} /* full-width digits are not a number */,
    LeadingCase{u"99999999999999999999999", 1e23}));

TEST(LeadingInteger, StopsAtTheDecimalPointAndClamps)
{
    EXPECT_EQ(leadingInteger(u"12.9"), 12);
    EXPECT_EQ(leadingInteger(u"2000000000 rows"), 2000000000);
    // A value too large for int64 is clamped to the maximum instead of wrapping around.
    EXPECT_EQ(leadingInteger(u"99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(leadingInteger(u"x"), 0);
}

TEST(StrictParse, AcceptsOnlyWholeNumbersThatFit)
{
    EXPECT_EQ(parseInt32(u" 255 "), 255);
    EXPECT_EQ(parseInt32(u"16711680"), 16711680);
    // The smallest int32 is accepted, while one past the largest is refused.
    EXPECT_EQ(parseInt32(u"-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(parseInt32(u"2147483648"));
    EXPECT_FALSE(parseInt32(u"99999999999999999999"));
    EXPECT_FALSE(parseInt32(u"12abc"));
    EXPECT_FALSE(parseInt32(u""));
    EXPECT_FALSE(parseInt32(u"1.5"));
    EXPECT_EQ(parseSingle(u" 12 "), 12.0f);
    EXPECT_EQ(parseSingle(u"10.5"), 10.5f);
    EXPECT_FALSE(parseSingle(u"1e999"));
    EXPECT_FALSE(parseSingle(u"big"));
    // Four hundred nines overflow a float and are refused, as 1e999 is.
    EXPECT_FALSE(parseSingle(std::u16string(400, u'9')));
}

TEST(RoundHalfEven, OpacityToAlphaTable)
{
    // For example, 30 percent gives 76.5, which goes down to the even 76, while 10 percent gives
    // 25.5, which goes up to the even 26.
    const int expected[] = {26, 51, 76, 102, 128, 153, 178, 204, 230, 255};
    for (int i = 0; i < 10; ++i) {
        const int percent = (i + 1) * 10;
        EXPECT_EQ(roundHalfEven(percent * 255.0 / 100.0), expected[i]) << percent;
    }
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    // Only an exact half goes to the even side; anything just above a half rounds up.
    EXPECT_EQ(roundHalfEven(2.5000001), 3);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
    EXPECT_EQ(roundHalfEven(-1.5), -2);
    EXPECT_EQ(roundHalfEven(-2.4), -2);
    // Values beyond the int64 range clamp to its maximum.
    EXPECT_EQ(roundHalfEven(1e30), std::numeric_limits<std::int64_t>::max());
}

TEST(SingleToText, ShortestForm)
{
    EXPECT_EQ(singleToText(12.0f), QStringLiteral("12"));
    EXPECT_EQ(singleToText(10.5f), QStringLiteral("10.5"));
    EXPECT_EQ(singleToText(0.1f), QStringLiteral("0.1"));
    // One third has no short decimal form, yet its text still parses back to exactly the same
    // float.
    EXPECT_EQ(parseSingle(singleToText(1.0f / 3.0f)), 1.0f / 3.0f);
}
