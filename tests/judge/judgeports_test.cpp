/*
 * Checks the port arithmetic and box validation in JudgePorts, and the reconnect timing kept by
 * LinkRecovery, without any sockets. The JudgePorts calls return a result that tests false when
 * refused and carries a problem text. When accepted, the result is dereferenced for the computed
 * ports. The tests follow one sequence: a registration plan is made from the boxes, an answer
 * raises both ports, and linkPorts reads the raised boxes for the link. LinkRecovery is driven
 * with explicit millisecond times through start, linked, linkLost, registerDue, answered and stop,
 * so the tests never wait on a clock.
 */
#include "judge/judgeports.h"
#include "judge/linkrecovery.h"

#include <gtest/gtest.h>

using namespace tamsel::judge;

namespace {

// Fields in aggregate order are own address, server address, server port and local port, matching
// the order used by `with` below.
JudgeBoxes defaults()
{
    return {QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.2"), QStringLiteral("7000"),
        QStringLiteral("8000")};
}

// Worked numbers: server port 7000 gives remote port 6999, local port 8000 gives 9000, and the own
// address is sent trimmed as the datagram text.
TEST(JudgePorts, RegistrationGoesToServerPortLessOneFromLocalPortPlusThousand)
{
    JudgeBoxes boxes = defaults();
    boxes.ownAddress = QStringLiteral(" 10.0.0.7 ");
    const auto plan = JudgePorts::registration(boxes);
    ASSERT_TRUE(plan) << plan.problem.toStdString();
    EXPECT_EQ(plan->serverAddress, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(plan->remotePort, 6999);
    EXPECT_EQ(plan->localPort, 9000);
    EXPECT_EQ(plan->datagram, QStringLiteral("10.0.0.7"));
    EXPECT_TRUE(plan.problem.isEmpty());
}

TEST(JudgePorts, AnswerRaisesBothPortsAndTheLinkUsesThem)
{
    JudgeBoxes boxes = defaults();
    // An answer of 3 adds 3 to each box: 7000 becomes 7003 and 8000 becomes 8003, returned as text
    // ready to write back into the boxes.
    const auto raised = JudgePorts::raised(boxes, 3);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->serverPort, QStringLiteral("7003"));
    EXPECT_EQ(raised->localPort, QStringLiteral("8003"));
    // The raised text is written back into the boxes so that linkPorts parses exactly what the
    // window would show.
    boxes.serverPort = raised->serverPort;
    boxes.localPort = raised->localPort;
    const auto ports = JudgePorts::linkPorts(boxes);
    ASSERT_TRUE(ports);
    EXPECT_EQ(ports->remotePort, 7003);
    EXPECT_EQ(ports->localPort, 8003);
    EXPECT_EQ(ports->serverAddress, QStringLiteral("127.0.0.2"));

    // A second answer adds to what the boxes already hold.
    const auto again = JudgePorts::raised(boxes, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->serverPort, QStringLiteral("7005"));
    EXPECT_EQ(again->localPort, QStringLiteral("8005"));
}

TEST(JudgePorts, NextServerPortIsOneHigher)
{
    JudgeBoxes boxes = defaults();
    boxes.serverPort = QStringLiteral("7003");
    // 7003 gives 7004, while 65535 is refused because 65536 is past the port range.
    const auto next = JudgePorts::nextServerPort(boxes);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, QStringLiteral("7004"));
    boxes.serverPort = QStringLiteral("65535");
    EXPECT_FALSE(JudgePorts::nextServerPort(boxes));
}

TEST(JudgePorts, CaptionCarriesTheNumber)
{
    // With an empty number, only the fixed text around it is left.
    EXPECT_EQ(JudgePorts::caption(u"2"), QStringLiteral("评委2号"));
    EXPECT_EQ(JudgePorts::caption(u""), QStringLiteral("评委号"));
}

TEST(JudgePorts, SocketsTalkFromTheOwnLoopbackAddressOnlyBesideALoopbackRelay)
{
    struct Case {
        const char* own;
        const char* server;
        const char* bound;
    };
    // A bind address comes back only when both the own and the server address are loopback
    // (127.x). The own address is returned trimmed; every other pairing yields an empty string.
    for (const Case& c : {Case{"127.0.0.11", "127.0.0.1", "127.0.0.11"}, Case{" 127.1.2.3 ", "127.0.0.1", "127.1.2.3"},
             Case{"192.168.1.20", "192.168.1.2", ""}, Case{"127.0.0.11", "192.168.1.2", ""},
             Case{"192.168.1.20", "127.0.0.1", ""}, Case{"", "127.0.0.1", ""}}) {
        JudgeBoxes boxes = defaults();
        boxes.ownAddress = QString::fromLatin1(c.own);
        boxes.serverAddress = QString::fromLatin1(c.server);
        EXPECT_EQ(JudgePorts::bindAddress(boxes), QString::fromLatin1(c.bound)) << c.own << " / " << c.server;
    }
}

// ----- getting a dropped link back ------------------------------------------------------

TEST(LinkRecovery, RegistersAgainFromTheFirstBoxesUntilALinkComes)
{
    // Before start nothing is wanted, so registerDue stays false even at time zero.
    LinkRecovery r;
    EXPECT_FALSE(r.registerDue(0)) << "nothing wanted yet";
    r.start(QStringLiteral("7000"), QStringLiteral("8000"));
    EXPECT_TRUE(r.wanted());
    EXPECT_FALSE(r.registerDue(0)) << "linked or linking: nothing to do";
    r.linked();

    // No vote was sent, so the loss reports no vote at risk. Because start had been called,
    // recovery switches to rejoining and goes back to the ports given to start.
    EXPECT_FALSE(r.linkLost(10'000));
    EXPECT_TRUE(r.rejoining());
    EXPECT_EQ(r.serverPort(), QStringLiteral("7000"));
    EXPECT_EQ(r.localPort(), QStringLiteral("8000"));
    // The first registration is due at the moment of loss; the next one comes only after
    // kRegisterEveryMs, measured from that first one.
    EXPECT_TRUE(r.registerDue(10'000));
    EXPECT_FALSE(r.registerDue(10'000 + LinkRecovery::kRegisterEveryMs - 1)) << "no answer yet, not again so soon";
    EXPECT_TRUE(r.registerDue(10'000 + LinkRecovery::kRegisterEveryMs));
    const qint64 answeredAt = 12'000;
    // After an answer the window is waited on for kLinkWithinMs; only when that passes without
    // linked() is registering due again.
    r.answered(answeredAt);
    EXPECT_FALSE(r.registerDue(answeredAt + LinkRecovery::kLinkWithinMs - 1)) << "connecting as told";
    EXPECT_TRUE(r.registerDue(answeredAt + LinkRecovery::kLinkWithinMs)) << "no link came: register again";
    r.linked();
    EXPECT_FALSE(r.rejoining());
    EXPECT_FALSE(r.registerDue(30'000));

    // After stop, a later loss neither flags a vote nor starts rejoining.
    r.stop();
    EXPECT_FALSE(r.linkLost(40'000));
    EXPECT_FALSE(r.rejoining()) << "取消: the link is not wanted back";
}

TEST(LinkRecovery, AVoteJustBeforeTheDropMayHaveGoneWithIt)
{
    struct Case {
        qint64 votedAt; // -1: no vote
        qint64 lostAt;
        bool atRisk;
    };
    // A vote is at risk only when the loss comes less than kVoteInFlightMs after it, including at
    // the same instant. Exactly kVoteInFlightMs later already counts as safe.
    for (const Case& c : {Case{-1, 5000, false}, Case{4000, 4000 + LinkRecovery::kVoteInFlightMs - 1, true},
             Case{4000, 4000 + LinkRecovery::kVoteInFlightMs, false}, Case{4000, 4000, true}}) {
        LinkRecovery r;
        r.start(QStringLiteral("7000"), QStringLiteral("8000"));
        if (c.votedAt >= 0)
            r.voteSent(c.votedAt);
        EXPECT_EQ(r.linkLost(c.lostAt), c.atRisk) << c.votedAt << " / " << c.lostAt;
        // A second loss report right after the first never flags the vote again.
        EXPECT_FALSE(r.linkLost(c.lostAt + 1)) << "told once";
    }
}

// ----- boxes that cannot be used --------------------------------------------------------

enum class Step { Registration, Answer, Link };

// A refused input: the step that should refuse it, the boxes, the answer used by the Answer step,
// and the exact problem text expected.
struct BadCase {
    const char* name;
    Step step;
    JudgeBoxes boxes;
    qint64 answer;
    QString problem;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The index picks a field: 0 own address, 1 server address, 2 server port, 3 local port. The other
// three keep their defaults.
JudgeBoxes with(int which, const QString& text)
{
    JudgeBoxes b = defaults();
    QString* fields[] = {&b.ownAddress, &b.serverAddress, &b.serverPort, &b.localPort};
    *fields[which] = text;
    return b;
}

// Runs only the step the case names and returns its problem text. The final return is reached only
// for a step value outside the enum.
QString problemOf(const BadCase& c)
{
    switch (c.step) {
    case Step::Registration:
        return JudgePorts::registration(c.boxes).problem;
    case Step::Answer:
        return JudgePorts::raised(c.boxes, c.answer).problem;
    case Step::Link:
        return JudgePorts::linkPorts(c.boxes).problem;
    }
    return {};
}

class JudgeBadBox : public ::testing::TestWithParam<BadCase> {};

// Both the message and the refusal itself are checked, so an empty problem on a refused result
// would still fail.
TEST_P(JudgeBadBox, IsRefusedWithThisProblem)
{
    const BadCase& c = GetParam();
    EXPECT_EQ(problemOf(c), c.problem);
    switch (c.step) {
    case Step::Registration:
        EXPECT_FALSE(JudgePorts::registration(c.boxes));
        break;
    case Step::Answer:
        EXPECT_FALSE(JudgePorts::raised(c.boxes, c.answer));
        break;
    case Step::Link:
        EXPECT_FALSE(JudgePorts::linkPorts(c.boxes));
        break;
    }
}

// Derived failures: server port 1 minus 1 gives 0; local 64536 plus 1000 gives 65536; an answer of
// 60000 takes 7000 to 67000; 600 takes local 65000 to 65600. Spaces-only counts as empty,
// three-part addresses and negative or overflowing numbers are invalid.
INSTANTIATE_TEST_SUITE_P(Cases, JudgeBadBox,
    ::testing::Values(
        BadCase{"EmptyOwnAddress", Step::Registration, with(0, QString()), 0, QStringLiteral("本机IP不能为空。")},
        BadCase{"EmptyServerAddress", Step::Registration, with(1, QStringLiteral("  ")), 0,
            QStringLiteral("服务器IP不能为空。")},
        BadCase{"ShortServerAddress", Step::Registration, with(1, QStringLiteral("127.0.1")), 0,
            QStringLiteral("服务器IP“127.0.1”不是有效的IP地址。")},
        BadCase{"LettersInServerPort", Step::Registration, with(2, QStringLiteral("70a0")), 0,
            QStringLiteral("服务器端口“70a0”无效，应为1到65535之间的数字。")},
        BadCase{"ZeroServerPort", Step::Registration, with(2, QStringLiteral("0")), 0,
            QStringLiteral("服务器端口“0”无效，应为1到65535之间的数字。")},
        BadCase{"ServerPortOneLeavesNoRegistrationPort", Step::Registration, with(2, QStringLiteral("1")), 0,
            QStringLiteral("服务器端口“1”算出的端口0超出1到65535。")},
        BadCase{"LocalPortTooHighForTheAnswer", Step::Registration, with(3, QStringLiteral("64536")), 0,
            QStringLiteral("本地端口“64536”算出的端口65536超出1到65535。")},
        BadCase{"HugeLocalPort", Step::Registration, with(3, QStringLiteral("99999999999")), 0,
            QStringLiteral("本地端口“99999999999”无效，应为1到65535之间的数字。")},
        BadCase{"AnswerPastThePortRange", Step::Answer, defaults(), 60000,
            QStringLiteral("服务器端口“7000”算出的端口67000超出1到65535。")},
        BadCase{"LocalPortPastTheRangeAfterAnswer", Step::Answer, with(3, QStringLiteral("65000")), 600,
            QStringLiteral("本地端口“65000”算出的端口65600超出1到65535。")},
        BadCase{"NegativePortBox", Step::Link, with(2, QStringLiteral("-7000")), 0,
            QStringLiteral("服务器端口“-7000”无效，应为1到65535之间的数字。")},
        BadCase{"EmptyLocalPort", Step::Link, with(3, QString()), 0,
            QStringLiteral("本地端口“”无效，应为1到65535之间的数字。")}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
