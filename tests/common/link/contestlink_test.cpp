/*
 * Tests ContestLink, the text protocol shared by judge, relay and big screen. The tests cover the
 * wire bytes of each built message and the three dispatchers that classify reads for each side.
 * They also follow a vote from judge through relay to screen, and check the score list split and
 * the port arithmetic. Most groups are googletest parameter tables whose case names double as test
 * names.
 */
#include "common/link/contestlink.h"

#include <gtest/gtest.h>

using namespace tamsel::link;
using namespace Qt::StringLiterals;

namespace {

// ---------------------------------------------------------------------------
// Every message as bytes on the wire

struct WireCase {
    const char* name;
    QString message;
    QByteArray bytes;
};

void PrintTo(const WireCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkWire : public ::testing::TestWithParam<WireCase> {};

// toWire must give exactly these bytes, and fromWire must turn them back into the same message.
TEST_P(LinkWire, BuildsTheseBytes)
{
    const WireCase& c = GetParam();
    EXPECT_EQ(ContestLink::toWire(c.message), c.bytes);
    EXPECT_EQ(ContestLink::fromWire(c.bytes), c.message);
}

// Builds the bytes from a C string, so a case must not contain a zero byte.
QByteArray bytes(const char* raw)
{
    return QByteArray(raw);
}

// The registration trims its blanks. judgeText puts the judge's number and a GBK-encoded label
// before the text only when numbering is on; otherwise it sends the text alone. agree and
// speakerName accept an empty argument, and speakerName keeps line breaks. An empty list line
// becomes "#>>#".
INSTANTIATE_TEST_SUITE_P(Messages, LinkWire,
    ::testing::Values(WireCase { "Registration", ContestLink::registration(u"  127.0.0.4 "_s), bytes("127.0.0.4") },
        WireCase { "RegistrationAnswer", ContestLink::registrationAnswer(3), bytes("3") },
        WireCase { "Greeting", ContestLink::greeting(), bytes("fhbk") },
        WireCase { "JudgeNumber", ContestLink::judgeNumber(12), bytes("@#@pwhm12") },
        WireCase { "Agree", ContestLink::agree(u"3"_s), bytes("@#agreed3") },
        WireCase { "AgreeNoNumber", ContestLink::agree(QString()), bytes("@#agreed") },
        WireCase { "Oppose", ContestLink::oppose(u"3"_s), bytes("@#unagreed3") },
        WireCase { "JudgeTextNumbered", ContestLink::judgeText(u"2"_s, u"95"_s, true),
            bytes("2\xBA\xC5\xC6\xC0\xCE\xAF\xA3\xBA"
                  "95") },
        WireCase { "JudgeTextPlain", ContestLink::judgeText(u"2"_s, u"95"_s, false), bytes("95") },
        WireCase { "LinkGreeting", ContestLink::linkGreeting(), bytes("ljcg") },
        WireCase { "VoteAgree", ContestLink::vote(true, u"12"_s), bytes("@#toupy12") },
        WireCase { "VoteOppose", ContestLink::vote(false, u"3"_s), bytes("@#toupn3") },
        WireCase { "SpeakerName", ContestLink::speakerName(u"张三"_s), bytes("#rennam\xD5\xC5\xC8\xFD") },
        WireCase { "SpeakerNameEmpty", ContestLink::speakerName(QString()), bytes("#rennam") },
        WireCase { "SpeakerNameTwoLines", ContestLink::speakerName(u"a\r\nb"_s), bytes("#rennama\r\nb") },
        WireCase { "ListStart", ContestLink::listStart(), bytes("#list1c") },
        WireCase { "ListLine", ContestLink::listLine(u"1号 90"_s), bytes("1\xBA\xC5 90") },
        WireCase { "EmptyListLine", ContestLink::listLine(QString()), bytes("#>>#") },
        WireCase { "Announce", ContestLink::announce(), bytes("#gbxycj") },
        WireCase { "Wipe", ContestLink::wipe(), bytes("#huanyuan") },
        WireCase { "LoadScores", ContestLink::loadScores(), bytes("#gbcj") }),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Big screen

using BKind = BigScreenMessage::Kind;
using Vote = BigScreenMessage::Vote;

// judge is the number read from the start of text, and vote is None for anything that is not a
// vote.
struct BigCase {
    const char* name;
    QByteArray read;
    BKind kind;
    QString text;
    Vote vote;
    qint64 judge;
};

void PrintTo(const BigCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkBigScreen : public ::testing::TestWithParam<BigCase> {};

TEST_P(LinkBigScreen, Dispatch)
{
    const BigCase& c = GetParam();
    const BigScreenMessage m = ContestLink::dispatchBigScreen(c.read);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.vote, c.vote);
    EXPECT_EQ(m.judge, c.judge);
}

// "@#toup" marks a vote. The letter after it is y for Agree and n for Oppose, case-sensitive, and
// anything else is Unknown. text is everything after that letter, and judge takes its leading
// digits, so "4abc" gives 4; with no digits it is 0. Commands are recognised only as whole reads,
// so "LJCG", "#list1c " and two glued greetings fall through to ListLine. The name prefix wins
// over a vote that follows it. An empty read is an empty ListLine.
INSTANTIATE_TEST_SUITE_P(Messages, LinkBigScreen,
    ::testing::Values(BigCase{"AgreeJudge12", bytes("@#toupy12"), BKind::Vote, u"12"_s, Vote::Agree, 12},
        BigCase{"OpposeJudge3", bytes("@#toupn3"), BKind::Vote, u"3"_s, Vote::Oppose, 3},
        BigCase{"VoteWithoutNumber", bytes("@#toupy"), BKind::Vote, QString(), Vote::Agree, 0},
        BigCase{"VotePrefixAlone", bytes("@#toup"), BKind::Vote, QString(), Vote::Unknown, 0},
        BigCase{"VoteOtherLetter", bytes("@#toupx7"), BKind::Vote, u"7"_s, Vote::Unknown, 7},
        BigCase{"VoteCapitalY", bytes("@#toupY7"), BKind::Vote, u"7"_s, Vote::Unknown, 7},
        BigCase{"VoteNumberWithTail", bytes("@#toupn4abc"), BKind::Vote, u"4abc"_s, Vote::Oppose, 4},
        BigCase{"NameEmpty", bytes("#rennam"), BKind::SpeakerName, QString(), Vote::None, 0},
        BigCase{"NameGbk", bytes("#rennam\xD5\xC5\xC8\xFD"), BKind::SpeakerName, u"张三"_s, Vote::None, 0},
        BigCase{"NameBeforeVote", bytes("#rennam@#toupy1"), BKind::SpeakerName, u"@#toupy1"_s, Vote::None, 0},
        BigCase{"ListStart", bytes("#list1c"), BKind::ListStart, QString(), Vote::None, 0},
        BigCase{"Greeting", bytes("ljcg"), BKind::LinkGreeting, QString(), Vote::None, 0},
        BigCase{"Announce", bytes("#gbxycj"), BKind::Announce, QString(), Vote::None, 0},
        BigCase{"Wipe", bytes("#huanyuan"), BKind::Wipe, QString(), Vote::None, 0},
        BigCase{"LoadScores", bytes("#gbcj"), BKind::LoadScores, QString(), Vote::None, 0},
        BigCase{"EmptyLine", bytes("#>>#"), BKind::EmptyLine, QString(), Vote::None, 0},
        BigCase{"GreetingUpperCase", bytes("LJCG"), BKind::ListLine, u"LJCG"_s, Vote::None, 0},
        BigCase{"ListStartWithBlank", bytes("#list1c "), BKind::ListLine, u"#list1c "_s, Vote::None, 0},
        BigCase{"TwoGreetingsGlued", bytes("ljcgljcg"), BKind::ListLine, u"ljcgljcg"_s, Vote::None, 0},
        BigCase{"ScoreLine", bytes("1\xBA\xC5 90"), BKind::ListLine, u"1号 90"_s, Vote::None, 0},
        BigCase{"EmptyRead", QByteArray(), BKind::ListLine, QString(), Vote::None, 0},
        BigCase{"ShortOfPrefix", bytes("@#tou"), BKind::ListLine, u"@#tou"_s, Vote::None, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A judge number too large for qint64 is clamped to its maximum rather than wrapping.
TEST(ContestLink, VoteWithAHugeNumberSaturates)
{
    const BigScreenMessage m = ContestLink::dispatchBigScreen(QByteArray("@#toupy") + QByteArray(40, '9'));
    EXPECT_EQ(m.kind, BKind::Vote);
    EXPECT_EQ(m.judge, std::numeric_limits<qint64>::max());
}

// ---------------------------------------------------------------------------
// Relay

using RKind = RelayMessage::Kind;

struct RelayCase {
    const char* name;
    QByteArray read;
    RKind kind;
    QString text;
    QString toBigScreen;
};

void PrintTo(const RelayCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkRelay : public ::testing::TestWithParam<RelayCase> {};

TEST_P(LinkRelay, Dispatch)
{
    const RelayCase& c = GetParam();
    const RelayMessage m = ContestLink::dispatchRelay(c.read);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.toBigScreen(), c.toBigScreen);
}

// Agree and oppose are recognised only at the start of a read. toBigScreen turns them into the
// screen's vote message with the same number. Everything else gives an empty toBigScreen.
// Big-screen commands and the link greeting stay plain Text here, and the greeting is matched only
// as a whole read.
INSTANTIATE_TEST_SUITE_P(Messages, LinkRelay,
    ::testing::Values(RelayCase{"Agree", bytes("@#agreed3"), RKind::Agree, u"3"_s, u"@#toupy3"_s},
        RelayCase{"Oppose", bytes("@#unagreed12"), RKind::Oppose, u"12"_s, u"@#toupn12"_s},
        RelayCase{"AgreeWithoutNumber", bytes("@#agreed"), RKind::Agree, QString(), u"@#toupy"_s},
        RelayCase{"Greeting", bytes("fhbk"), RKind::Greeting, QString(), QString()},
        RelayCase{"Empty", QByteArray(), RKind::Empty, QString(), QString()},
        RelayCase{"CommandTextStaysText", bytes("#gbcj"), RKind::Text, u"#gbcj"_s, QString()},
        RelayCase{"LinkGreetingIsText", bytes("ljcg"), RKind::Text, u"ljcg"_s, QString()},
        RelayCase{"GluedGreetings", bytes("fhbkfhbk"), RKind::Text, u"fhbkfhbk"_s, QString()},
        RelayCase{"GluedVote", bytes("95@#agreed3"), RKind::Text, u"95@#agreed3"_s, QString()},
        RelayCase{"NumberedText", bytes("2\xBA\xC5\xC6\xC0\xCE\xAF\xA3\xBA" "95"), RKind::Text, u"2号评委：95"_s,
            QString()}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Judge

using JKind = JudgeMessage::Kind;

struct JudgeCase {
    const char* name;
    QByteArray read;
    JKind kind;
    QString text;
};

void PrintTo(const JudgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkJudge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(LinkJudge, Dispatch)
{
    const JudgeCase& c = GetParam();
    const JudgeMessage m = ContestLink::dispatchJudge(c.read);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.text, c.text);
}

// A trailing blank is enough to stop "fhbk" from counting as the greeting.
INSTANTIATE_TEST_SUITE_P(Messages, LinkJudge,
    ::testing::Values(JudgeCase{"Number", bytes("@#@pwhm3"), JKind::Number, u"3"_s},
        JudgeCase{"NumberEmpty", bytes("@#@pwhm"), JKind::Number, QString()},
        JudgeCase{"Empty", QByteArray(), JKind::Empty, QString()},
        JudgeCase{"Greeting", bytes("fhbk"), JKind::Greeting, QString()},
        JudgeCase{"GreetingWithBlank", bytes("fhbk "), JKind::Text, u"fhbk "_s},
        JudgeCase{"RelayedText", bytes("2\xBA\xC5\xC6\xC0\xCE\xAF\xA3\xBA" "95"), JKind::Text, u"2号评委：95"_s}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// The road of a vote

TEST(ContestLink, JudgeVoteReachesTheBigScreenAsThatJudgesVote)
{
    // Follows each kind of vote from judge 7 through both encodings and both dispatchers. On the
    // screen it must still be judge 7's vote, with the same direction.
    for (const bool agree : {true, false}) {
        const QString fromJudge = agree ? ContestLink::agree(u"7"_s) : ContestLink::oppose(u"7"_s);
        const RelayMessage atRelay = ContestLink::dispatchRelay(ContestLink::toWire(fromJudge));
        const BigScreenMessage atScreen = ContestLink::dispatchBigScreen(ContestLink::toWire(atRelay.toBigScreen()));
        EXPECT_EQ(atScreen.kind, BKind::Vote);
        EXPECT_EQ(atScreen.vote, agree ? Vote::Agree : Vote::Oppose);
        EXPECT_EQ(atScreen.judge, 7);
        EXPECT_EQ(atScreen.text, u"7"_s);
    }
}

TEST(ContestLink, JudgeLearnsItsNumberFromTheRelay)
{
    const JudgeMessage m = ContestLink::dispatchJudge(ContestLink::toWire(ContestLink::judgeNumber(4)));
    EXPECT_EQ(m.kind, JKind::Number);
    EXPECT_EQ(m.text, u"4"_s);
}

// ---------------------------------------------------------------------------
// Score lists

struct ListCase {
    const char* name;
    QString box;
    QStringList messages;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkScoreList : public ::testing::TestWithParam<ListCase> {};

// scoreListLines is scoreList without its leading list-start message.
TEST_P(LinkScoreList, Messages)
{
    const ListCase& c = GetParam();
    EXPECT_EQ(ContestLink::scoreList(c.box), c.messages);
    EXPECT_EQ(ContestLink::scoreListLines(c.box), c.messages.mid(1));
}

// The box is split on CRLF or LF, but not on a lone CR. Each empty line becomes "#>>#", and a
// trailing break adds one. An empty box gives only the list start, and "\r\n" alone gives two
// empty lines.
INSTANTIATE_TEST_SUITE_P(Boxes, LinkScoreList,
    ::testing::Values(ListCase { "EmptySecondLine", u"line 1\r\n\r\nline 3"_s,
                          { u"#list1c"_s, u"line 1"_s, u"#>>#"_s, u"line 3"_s } },
        ListCase { "FourLines", u"成绩列表\r\n1号 90\r\n\r\n2号 85"_s,
            { u"#list1c"_s, u"成绩列表"_s, u"1号 90"_s, u"#>>#"_s, u"2号 85"_s } },
        ListCase {
            "EndsWithBreak", u"成绩列表\r\n1号 90\r\n"_s, { u"#list1c"_s, u"成绩列表"_s, u"1号 90"_s, u"#>>#"_s } },
        ListCase { "Empty", QString(), { u"#list1c"_s } },
        ListCase { "OnlyABreak", u"\r\n"_s, { u"#list1c"_s, u"#>>#"_s, u"#>>#"_s } },
        ListCase { "LineFeedsFromAQtTextBox", u"a\nb\n\nc"_s, { u"#list1c"_s, u"a"_s, u"b"_s, u"#>>#"_s, u"c"_s } },
        ListCase { "LoneCarriageReturnStays", u"a\rb"_s, { u"#list1c"_s, u"a\rb"_s } }),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Ports and registration

TEST(ContestLink, Ports)
{
    // The registration offset takes 1 off the box and the answer offset adds 1000. Unlike
    // checkPortBox, portFromBox reads leading digits and ignores a tail such as "abc".
    EXPECT_EQ(ContestLink::portFromBox(u"7000", ContestLink::kRegistrationOffset), 6999);
    EXPECT_EQ(ContestLink::portFromBox(u"8000", ContestLink::kAnswerOffset), 9000);
    EXPECT_EQ(ContestLink::portFromBox(u"7000", 3), 7003);
    EXPECT_EQ(ContestLink::portFromBox(u"8000", 3), 8003);
    EXPECT_EQ(ContestLink::portFromBox(u" 7000abc", 0), 7000);
    EXPECT_EQ(ContestLink::portFromBox(u"abc", ContestLink::kRegistrationOffset), std::nullopt);
    // A sum just past 65535, too many digits, or an offset of qint64 maximum all give nullopt
    // instead of an overflowed port.
    EXPECT_EQ(ContestLink::portFromBox(u"65535", 1), std::nullopt);
    EXPECT_EQ(ContestLink::portFromBox(u"99999999999999999999", 0), std::nullopt);
    EXPECT_EQ(ContestLink::portFromBox(u"8000", std::numeric_limits<qint64>::max()), std::nullopt);
    // judgeLinkPort is 7000 plus the judge number, and gives nullopt once the sum leaves 1 to
    // 65535.
    EXPECT_EQ(ContestLink::judgeLinkPort(1), 7001);
    EXPECT_EQ(ContestLink::judgeLinkPort(58535), 65535);
    EXPECT_EQ(ContestLink::judgeLinkPort(58536), std::nullopt);
    EXPECT_EQ(ContestLink::judgeLinkPort(-7000), std::nullopt);
    EXPECT_EQ(ContestLink::kBigScreenPort, 11000);
    // relayDialPort wraps into 10000 to 65535, that is, 10000 plus n modulo 55536. So 55536 gives
    // 10000 again and -1 gives 65535.
    EXPECT_EQ(ContestLink::relayDialPort(0), 10000);
    EXPECT_EQ(ContestLink::relayDialPort(7), 10007);
    EXPECT_EQ(ContestLink::relayDialPort(55535), 65535);
    EXPECT_EQ(ContestLink::relayDialPort(55536), 10000);
    EXPECT_EQ(ContestLink::relayDialPort(-1), 65535);
    EXPECT_EQ(ContestLink::port(0), std::nullopt);
    EXPECT_EQ(ContestLink::port(65536), std::nullopt);
}

// An empty datagram reads as nothing. An answer without digits reads as 0, not nullopt.
TEST(ContestLink, RegistrationDatagrams)
{
    EXPECT_EQ(ContestLink::readRegistration(QByteArray()), std::nullopt);
    EXPECT_EQ(ContestLink::readRegistration(QByteArray("127.0.0.4")), u"127.0.0.4"_s);
    EXPECT_EQ(ContestLink::readRegistrationAnswer(QByteArray()), std::nullopt);
    EXPECT_EQ(ContestLink::readRegistrationAnswer(QByteArray("3")), 3);
    EXPECT_EQ(ContestLink::readRegistrationAnswer(QByteArray("x")), 0);
}

} // namespace
