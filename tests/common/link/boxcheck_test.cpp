/*
 * Tests checkPortBox and checkAddressBox. Each turns a box's text into either a value or a problem
 * message, and the tables check that exactly one of the two comes back. For ports, an offset is
 * added to the number in the box, and the sum itself must be a valid port.
 */
#include "common/link/boxcheck.h"

#include <gtest/gtest.h>

using namespace tamsel::link;

namespace {

// offset is added to the number in the box. port is the expected result, and nullopt means a
// problem is expected instead.
struct PortCase {
    const char* name;
    QString box;
    qint64 offset;
    std::optional<quint16> port;
};

// googletest prints the case by its name rather than by the bytes of its fields.
void PrintTo(const PortCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortBox : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortBox, GivesThisPortOrAProblem)
{
    const PortCase& c = GetParam();
    // The label passed in heads the problem text and is followed by an opening quote mark. The
    // assertion below checks this.
    const Checked<quint16> got = checkPortBox(u"端口", c.box, c.offset);
    EXPECT_EQ(got.value, c.port);
    EXPECT_EQ(got.problem.isEmpty(), c.port.has_value());
    if (!c.port) {
        EXPECT_TRUE(got.problem.startsWith(QStringLiteral("端口“"))) << got.problem.toStdString();
    }
}

// "7000" with -1 gives 6999, and "8000" with 1000 gives 9000. The sum is checked too: "65000" plus
// 1000 is 66000 and "1" minus 1 is 0, so both are rejected. Blanks around the number are trimmed
// and leading zeros are accepted. Signs, fractions, inner blanks, trailing letters and full-width
// digits are refused. Forty nines minus 65535 must not come back into range.
INSTANTIATE_TEST_SUITE_P(Cases, PortBox,
    ::testing::Values(PortCase{"Registration", QStringLiteral("7000"), -1, 6999},
        PortCase{"Answer", QStringLiteral("8000"), 1000, 9000},
        PortCase{"JudgeLink", QStringLiteral("7000"), 3, 7003},
        PortCase{"BlanksAround", QStringLiteral(" 7000\t"), 0, 7000},
        PortCase{"Lowest", QStringLiteral("1"), 0, 1},
        PortCase{"Highest", QStringLiteral("65535"), 0, 65535},
        PortCase{"LeadingZeros", QStringLiteral("07000"), 0, 7000},
        PortCase{"Zero", QStringLiteral("0"), 1000, std::nullopt},
        PortCase{"AboveRange", QStringLiteral("65536"), -1, std::nullopt},
        PortCase{"DerivedAboveRange", QStringLiteral("65000"), 1000, std::nullopt},
        PortCase{"DerivedZero", QStringLiteral("1"), -1, std::nullopt},
        PortCase{"Letters", QStringLiteral("abc"), 0, std::nullopt},
        PortCase{"DigitsThenLetters", QStringLiteral("7000abc"), 0, std::nullopt},
        PortCase{"Sign", QStringLiteral("+7000"), 0, std::nullopt},
        PortCase{"Fraction", QStringLiteral("7000.5"), 0, std::nullopt},
        PortCase{"InnerBlank", QStringLiteral("70 00"), 0, std::nullopt},
        PortCase{"FullWidthDigits", QStringLiteral("７０００"), 0, std::nullopt},
        PortCase{"Empty", QString(), 0, std::nullopt},
        PortCase{"ManyDigits", QString(40, u'9'), -65535, std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// The quoted box is cut to its first sixteen characters plus an ellipsis. The offset is left to
// its default.
TEST(PortBox, ProblemQuotesAShortenedBox)
{
    const Checked<quint16> got = checkPortBox(u"本地端口", QString(100, u'x'));
    EXPECT_EQ(got.problem, QStringLiteral("本地端口“xxxxxxxxxxxxxxxx…”无效，应为1到65535之间的数字。"));
}

struct AddressCase {
    const char* name;
    QString box;
    std::optional<QString> address;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddressBox : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressBox, GivesThisAddressOrAProblem)
{
    const AddressCase& c = GetParam();
    const Checked<QString> got = checkAddressBox(u"服务器IP", c.box);
    EXPECT_EQ(got.value, c.address);
    EXPECT_EQ(got.problem.isEmpty(), c.address.has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressBox,
    ::testing::Values(AddressCase{"Loopback", QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")},
        AddressCase{"BlanksAround", QStringLiteral(" 127.0.0.2 "), QStringLiteral("127.0.0.2")},
        AddressCase{"LeadingZeros", QStringLiteral("127.000.000.002"), QStringLiteral("127.0.0.2")},
        AddressCase{"Edges", QStringLiteral("0.0.0.255"), QStringLiteral("0.0.0.255")},
        AddressCase{"Empty", QString(), std::nullopt},
        AddressCase{"Blank", QStringLiteral("   "), std::nullopt},
        AddressCase{"ThreeParts", QStringLiteral("127.0.1"), std::nullopt},
        AddressCase{"FiveParts", QStringLiteral("1.2.3.4.5"), std::nullopt},
        AddressCase{"PartAbove255", QStringLiteral("127.0.1.256"), std::nullopt},
        AddressCase{"EmptyPart", QStringLiteral("192..1.2"), std::nullopt},
        AddressCase{"HostName", QStringLiteral("localhost"), std::nullopt},
        AddressCase{"Letters", QStringLiteral("a.b.c.d"), std::nullopt},
        AddressCase{"LongPart", QStringLiteral("1.2.3.0004"), std::nullopt},
        AddressCase{"IPv6", QStringLiteral("::1"), std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// An empty box and unreadable text get different messages, and only the second quotes the text.
TEST(AddressBox, ProblemsSayWhichBoxAndWhy)
{
    EXPECT_EQ(checkAddressBox(u"大屏幕IP", u"").problem, QStringLiteral("大屏幕IP不能为空。"));
    EXPECT_EQ(checkAddressBox(u"大屏幕IP", u"abc").problem, QStringLiteral("大屏幕IP“abc”不是有效的IP地址。"));
}

} // namespace
