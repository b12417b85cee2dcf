#include "common/text/gbk.h"
#include "hub/relaystate.h"

#include <gtest/gtest.h>

using namespace tamsel::hub;

namespace {

// ----- registration -------------------------------------------------------------------

TEST(RelayRegistration, CountsEachDatagramAndAnswersWithTheCount)
{
    RelayState relay;
    for (qint64 n = 1; n <= 3; ++n) {
        const std::optional<Registration> r = relay.registration("127.0.0.4");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->count, n);
        EXPECT_EQ(r->answer, QString::number(n));
        EXPECT_EQ(r->listenPort, quint16(7000 + n));
        EXPECT_EQ(r->peerText, QStringLiteral("127.0.0.4"));
    }
    EXPECT_EQ(relay.registrations(), 3);
}

TEST(RelayRegistration, EmptyDatagramIsIgnored)
{
    RelayState relay;
    EXPECT_FALSE(relay.registration(QByteArray()));
    EXPECT_EQ(relay.registrations(), 0);
    ASSERT_TRUE(relay.registration("x"));
    EXPECT_EQ(relay.registrations(), 1);
}

TEST(RelayRegistration, TextIsReadAsGbk)
{
    RelayState relay;
    const std::optional<Registration> r = relay.registration(tamsel::text::toGbk(QStringLiteral("评委机")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->peerText, QStringLiteral("评委机"));
}

TEST(RelayRegistration, CountPastThePortRangeListensNowhere)
{
    RelayState relay;
    std::optional<Registration> r;
    for (int i = 0; i < 65535 - 7000; ++i)
        r = relay.registration("a");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->listenPort, quint16(65535));
    r = relay.registration("a");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 58536);
    EXPECT_FALSE(r->listenPort);
}

// ----- choosing a slot ----------------------------------------------------------------

struct SlotCase {
    const char* name;
    std::vector<bool> closed; // slots 1 … n
    qint64 registrations;
    int slot;
};

void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelaySlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(RelaySlot, TakesTheHighestClosedSlotOrANewOne)
{
    const SlotCase& c = GetParam();
    EXPECT_EQ(RelayState::chooseSlot(c.closed, c.registrations), c.slot);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelaySlot,
    ::testing::Values(SlotCase{"FirstJudge", {}, 1, 1},
        SlotCase{"SecondJudge", {false}, 2, 2},
        SlotCase{"ThirdJudge", {false, false}, 3, 3},
        SlotCase{"ReusesAClosedSlot", {true, false}, 3, 1},
        SlotCase{"ReusesTheLastClosedSlot", {false, false, true}, 4, 3},
        SlotCase{"HighestOfSeveralClosed", {true, false, true, false}, 5, 3},
        SlotCase{"ClosedSlotNumberedAsTheCountIsNotTaken", {false, true}, 2, 3},
        SlotCase{"ClosedFirstSlotLateInTheContest", {true}, 7, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// ----- judge messages -------------------------------------------------------------------

struct ReadCase {
    const char* name;
    int slot;
    QByteArray read;
    JudgeReply::Kind kind;
    QString toScreen;
    QString toJudge;
    QString statusLine;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelayRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RelayRead, TurnsIntoThisReply)
{
    const ReadCase& c = GetParam();
    const JudgeReply r = RelayState::judgeRead(c.slot, c.read);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.toScreen, c.toScreen);
    EXPECT_EQ(r.toJudge, c.toJudge);
    EXPECT_EQ(r.statusLine, c.statusLine);
    EXPECT_EQ(r.text, c.kind == JudgeReply::Kind::Text ? c.statusLine : QString());
}

using K = JudgeReply::Kind;

INSTANTIATE_TEST_SUITE_P(Cases, RelayRead,
    ::testing::Values(ReadCase{"Agree", 2, "@#agreed2", K::Vote, QStringLiteral("@#toupy2"), {}, {}},
        ReadCase{"Oppose", 12, "@#unagreed12", K::Vote, QStringLiteral("@#toupn12"), {}, {}},
        ReadCase{"AgreeInAnotherJudgesName", 3, "@#agreed1", K::Vote, QStringLiteral("@#toupy3"), {}, {}},
        ReadCase{"OpposeInAnotherJudgesName", 3, "@#unagreed2", K::Vote, QStringLiteral("@#toupn3"), {}, {}},
        ReadCase{"VoteWithoutNumber", 4, "@#agreed", K::Vote, QStringLiteral("@#toupy4"), {}, {}},
        ReadCase{"VoteWithJunkAfterIt", 5, "@#agreed5fhbk", K::Vote, QStringLiteral("@#toupy5"), {}, {}},
        ReadCase{"Greeting", 2, "fhbk", K::Greeting, {}, QStringLiteral("@#@pwhm2"),
            QStringLiteral("2号建立连接成功！")},
        ReadCase{"Text", 2, "95", K::Text, {}, {}, QStringLiteral("95")},
        ReadCase{"NumberedTextInGbk", 2, "2\xBA\xC5\xC6\xC0\xCE\xAF\xA3\xBA" "95", K::Text, {}, {},
            QStringLiteral("2号评委：95")},
        ReadCase{"BigScreenCommandIsJustText", 1, "#gbcj", K::Text, {}, {}, QStringLiteral("#gbcj")},
        ReadCase{"GreetingWithMore", 1, "fhbkx", K::Text, {}, {}, QStringLiteral("fhbkx")},
        ReadCase{"CaseMatters", 1, "@#AGREED1", K::Text, {}, {}, QStringLiteral("@#AGREED1")},
        ReadCase{"Empty", 1, "", K::Nothing, {}, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RelayRead, ConnectedLineInvitesCommands)
{
    EXPECT_EQ(RelayState::connectedLine(3), QStringLiteral("3号建立连接成功！可发送命令."));
}

// ----- broadcast cursor -----------------------------------------------------------------

TEST(RelayBroadcast, VisitsEverySlotInOrderThenRestartsAtOne)
{
    RelayState relay;
    EXPECT_EQ(relay.broadcastNext(), 1);
    std::vector<int> visited;
    for (;;) {
        const RelayState::BroadcastStep step = relay.broadcastStep(3);
        visited.push_back(step.slot);
        if (step.last)
            break;
        ASSERT_LT(visited.size(), 10u);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(relay.broadcastNext(), 1);
}

TEST(RelayBroadcast, SlotAddedDuringABroadcastIsReached)
{
    RelayState relay;
    EXPECT_FALSE(relay.broadcastStep(2).last);
    EXPECT_EQ(relay.broadcastNext(), 2);
    const RelayState::BroadcastStep second = relay.broadcastStep(3);
    EXPECT_EQ(second.slot, 2);
    EXPECT_FALSE(second.last);
    const RelayState::BroadcastStep third = relay.broadcastStep(3);
    EXPECT_EQ(third.slot, 3);
    EXPECT_TRUE(third.last);
}

TEST(RelayBroadcast, SingleJudgeIsOneStep)
{
    RelayState relay;
    const RelayState::BroadcastStep step = relay.broadcastStep(1);
    EXPECT_EQ(step.slot, 1);
    EXPECT_TRUE(step.last);
    EXPECT_EQ(relay.broadcastNext(), 1);
}

// ----- score list ---------------------------------------------------------------------

QStringList drain(RelayState& relay)
{
    QStringList sent;
    while (relay.scoreListPending()) {
        sent << relay.scoreListMessage();
        relay.scoreListAdvance();
    }
    return sent;
}

struct ScoreCase {
    const char* name;
    QString box;
    QStringList messages;
};

void PrintTo(const ScoreCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelayScoreList : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(RelayScoreList, SendsTheseLines)
{
    RelayState relay;
    relay.startScoreList(GetParam().box);
    EXPECT_EQ(drain(relay), GetParam().messages);
    EXPECT_TRUE(relay.scoreListMessage().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, RelayScoreList,
    ::testing::Values(
        ScoreCase{"FourLines", QStringLiteral("成绩列表\r\n1号 90\r\n\r\n2号 85"),
            {QStringLiteral("成绩列表"), QStringLiteral("1号 90"), QStringLiteral("#>>#"), QStringLiteral("2号 85")}},
        ScoreCase{"EndingInALineBreak", QStringLiteral("成绩列表\r\n1号 90\r\n"),
            {QStringLiteral("成绩列表"), QStringLiteral("1号 90"), QStringLiteral("#>>#")}},
        ScoreCase{"AsTheBoxStartsOut", QStringLiteral("成绩列表\r\n"), {QStringLiteral("成绩列表"), QStringLiteral("#>>#")}},
        ScoreCase{"Empty", QString(), {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RelayScoreList, StartingAgainBeginsAtTheFirstLine)
{
    RelayState relay;
    relay.startScoreList(QStringLiteral("a\r\nb"));
    relay.scoreListAdvance();
    EXPECT_EQ(relay.scoreListMessage(), QStringLiteral("b"));
    relay.startScoreList(QStringLiteral("c\r\nd"));
    EXPECT_EQ(drain(relay), (QStringList{QStringLiteral("c"), QStringLiteral("d")}));
    relay.scoreListAdvance(); // past the end stays there
    EXPECT_FALSE(relay.scoreListPending());
}

} // namespace
