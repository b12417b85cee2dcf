// A whole contest on loopback: a real relay window, real judge windows and a
// scripted big screen, driven by clicks and typing as the operator and the
// judges would.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"
#include "tests/hub/netharness.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include <sys/socket.h>

using namespace tamsel;
using namespace tamsel::test;
using link::TcpLink;

namespace {

// One contest for the suite: the big screen linked and three judges
// registered one after another. Each test starts with an empty record of
// what the big screen read.
class ContestE2E : public ::testing::Test {
protected:
    // One Contest serves the whole suite. If any step here fails, the checks in SetUp on s_contest
    // and judgeCount stop every test early.
    static void SetUpTestSuite()
    {
        s_contest = std::make_unique<Contest>();
        ASSERT_TRUE(s_contest->screen().listening());
        ASSERT_TRUE(s_contest->linkScreen());
        // Judges are added one at a time, so the first test can expect registration numbers 1, 2
        // and 3 in that order.
        for (int j = 1; j <= 3; ++j)
            ASSERT_NE(s_contest->addJudge(), nullptr) << "judge " << j;
    }
    // Releases the contest at suite end instead of leaving it to static destruction.
    static void TearDownTestSuite() { s_contest.reset(); }

    // The tests share one contest, so SetUp clears what the big screen read, unchecks text sharing
    // and empties each judge's received box; a test that changes any other state must restore it
    // itself.
    void SetUp() override
    {
        ASSERT_TRUE(s_contest);
        ASSERT_EQ(s_contest->judgeCount(), 3);
        screen().reads.clear();
        relay().shareTextsCheck->setChecked(false);
        for (int j = 1; j <= 3; ++j)
            judge(j).receivedBox->clear();
    }

    static hub::RelayWindow& relay() { return s_contest->relay(); }
    static ScriptedScreen& screen() { return s_contest->screen(); }
    static judge::JudgeWindow& judge(int j) { return s_contest->judge(j); }

    // Picks the vote mode option before pressing agree or oppose.
    static void vote(judge::JudgeWindow& j, bool agree)
    {
        click(j.voteModeOption);
        click(agree ? j.agreeButton : j.opposeButton);
    }
    // Picks the score mode option, types the text into the send box and presses send.
    static void sendText(judge::JudgeWindow& j, const QString& text)
    {
        click(j.scoreModeOption);
        typeInto(j.textToSendBox, text);
        click(j.sendTextButton);
    }

    static std::unique_ptr<Contest> s_contest;
};

std::unique_ptr<Contest> ContestE2E::s_contest;

TEST_F(ContestE2E, JudgesRegisteringInTurnAreNumberedOneTwoThree)
{
    // counts holds one entry for each registration, in the order they happened.
    EXPECT_EQ(s_contest->counts, (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(relay().registrationCountBox->text(), QStringLiteral("3"));
    EXPECT_EQ(relay().judgeLinks->highest(), 3);
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(judge(j).windowTitle(), QStringLiteral("评委%1号").arg(j));
        EXPECT_EQ(judge(j).judgeNumberBox->text(), QString::number(j));
        // Ports follow the judge's number, e.g. judge 2 gets server port 7002 and local port 8002.
        EXPECT_EQ(judge(j).serverPortBox->text(), QString::number(7000 + j));
        EXPECT_EQ(judge(j).localPortBox->text(), QString::number(8000 + j));
        EXPECT_EQ((*relay().judgeLinks)[j].state(), TcpLink::State::Connected);
        EXPECT_EQ(relay().judgeAddressList->item(j - 1)->text(), kLoopback);
        EXPECT_EQ(relay().judgeStateList->item(j - 1)->text(), QStringLiteral("%1号建立连接成功！").arg(j));
        // After registering, each judge's registration link is closed, so the registration port is
        // free for the next judge.
        EXPECT_EQ(judge(j).registrationLink->state(), link::UdpLink::State::Closed) << "port 9000 is free again";
    }
    EXPECT_EQ(relay().judgeAddressBox->text(), kLoopback) << "the last registration's text";
}

TEST_F(ContestE2E, VotesReachTheBigScreenWithTheJudgesNumber)
{
    vote(judge(2), true);
    ASSERT_TRUE(screen().waitForRead(QStringLiteral("@#toupy2")));
    vote(judge(1), false);
    ASSERT_TRUE(screen().waitForRead(QStringLiteral("@#toupn1")));
    // Reads come in the order the votes were cast, each carrying the voting judge's number.
    EXPECT_EQ(screen().reads, (QStringList{QStringLiteral("@#toupy2"), QStringLiteral("@#toupn1")}));
    EXPECT_EQ(relay().judgeStateList->item(1)->text(), QStringLiteral("2号建立连接成功！"))
        << "votes leave the line alone";
}

TEST_F(ContestE2E, AJudgeCannotVoteInAnotherJudgesName)
{
    // Judge 3's number box says 1: its vote still counts as judge 3's.
    judge(3).judgeNumberBox->setText(QStringLiteral("1"));
    // Judge 3's number box says 1, yet the read carries 3: the relay names a vote by the link it
    // came on, not by the box.
    vote(judge(3), true);
    ASSERT_TRUE(screen().waitForRead(QStringLiteral("@#toupy3")));
    // Nor does a hand-made message on its link.
    judge(3).relayLink->send(QStringLiteral("@#unagreed2"));
    ASSERT_TRUE(screen().waitForRead(QStringLiteral("@#toupn3")));
    // Put back, as later tests share this judge.
    judge(3).judgeNumberBox->setText(QStringLiteral("3"));
    EXPECT_FALSE(screen().reads.contains(QStringLiteral("@#toupy1")));
    EXPECT_FALSE(screen().reads.contains(QStringLiteral("@#toupn2")));
}

TEST_F(ContestE2E, UnsharedTextGoesBackToItsSenderOnly)
{
    sendText(judge(2), QStringLiteral("95"));
    // The received box shows a newline followed by the text, so the expected content is "\n95".
    ASSERT_TRUE(waitFor([] { return judge(2).receivedBox->toPlainText() == QStringLiteral("\n95"); }));
    EXPECT_EQ(relay().judgeStateList->item(1)->text(), QStringLiteral("95"));
    EXPECT_EQ(relay().relayedTextBox->text(), QStringLiteral("95"));
    EXPECT_TRUE(judge(2).textToSendBox->text().isEmpty());
    // Gives the other judges time to receive a stray copy before their boxes are checked as empty.
    settle(300);
    EXPECT_TRUE(judge(1).receivedBox->toPlainText().isEmpty());
    EXPECT_TRUE(judge(3).receivedBox->toPlainText().isEmpty());
    EXPECT_TRUE(screen().reads.isEmpty()) << "judges' texts never reach the big screen";
}

TEST_F(ContestE2E, SharedTextGoesToEveryJudgeInSlotOrder)
{
    // order records which judge's box changed, in sequence. The connections are kept so they can
    // be dropped before order and the captured loop values go out of scope.
    std::vector<int> order;
    std::vector<QMetaObject::Connection> watches;
    for (int j = 1; j <= 3; ++j)
        watches.push_back(QObject::connect(judge(j).receivedBox, &QPlainTextEdit::textChanged, [&order, j] {
            order.push_back(j);
        }));
    // SetUp left sharing unchecked, so one click turns it on.
    click(relay().shareTextsCheck);
    ASSERT_TRUE(relay().shareTextsCheck->isChecked());
    judge(2).withNumberCheck->setChecked(true);
    sendText(judge(2), QStringLiteral("96"));
    // With the number option set, every copy starts with the sender's number label before the
    // text.
    const QString expected = QStringLiteral("\n2号评委：96");
    ASSERT_TRUE(waitFor([&] {
        return judge(1).receivedBox->toPlainText() == expected && judge(2).receivedBox->toPlainText() == expected
            && judge(3).receivedBox->toPlainText() == expected;
    }));
    // Put back and disconnect before checking, so no later change reaches order.
    judge(2).withNumberCheck->setChecked(false);
    for (const auto& w : watches)
        QObject::disconnect(w);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // After a broadcast the slot cursor returns to 1 and the broadcast timer has stopped.
    EXPECT_EQ(relay().broadcastSlotBox->text(), QStringLiteral("1"))
        << "the broadcast cursor is back at the first slot";
    EXPECT_FALSE(relay().broadcastTimer->isActive());
}

TEST_F(ContestE2E, ScoreListArrivesOneLinePerRead)
{
    // Four lines, one of them blank: the list header goes first, then each line as its own read,
    // and the blank line arrives as a separate marker read, making five.
    relay().scoreListBox->setPlainText(QStringLiteral("成绩列表\n1号 90\n\n2号 85"));
    click(relay().sendScoreListButton);
    ASSERT_TRUE(waitFor([] { return screen().reads.size() >= 5; }));
    // Waits a little after the fifth read so any extra read would show in the comparison.
    settle(100);
    EXPECT_EQ(screen().reads,
        (QStringList{QStringLiteral("#list1c"), QStringLiteral("成绩列表"), QStringLiteral("1号 90"),
            QStringLiteral("#>>#"), QStringLiteral("2号 85")}));
    EXPECT_FALSE(relay().scoreListTimer->isActive());
}

TEST_F(ContestE2E, OperatorButtonsSendTheirMessages)
{
    // The name button sends the box's lines joined by "\r\n" in a single read; the other three
    // buttons each send one fixed message, in click order.
    relay().scoreListBox->setPlainText(QStringLiteral("张三\n李四"));
    click(relay().sendNameButton);
    click(relay().announceButton);
    click(relay().wipeScreenButton);
    click(relay().loadScoresButton);
    ASSERT_TRUE(waitFor([] { return screen().reads.size() >= 4; }));
    settle(100);
    EXPECT_EQ(screen().reads,
        (QStringList{QStringLiteral("#rennam张三\r\n李四"), QStringLiteral("#gbxycj"), QStringLiteral("#huanyuan"),
            QStringLiteral("#gbcj")}));
}

TEST_F(ContestE2E, VoteWhileTheBigScreenIsAwayIsDropped)
{
    // Waits until the scripted screen's side has closed, so the vote below cannot reach it.
    click(relay().disconnectScreenButton);
    ASSERT_NE(relay().screenLink->state(), TcpLink::State::Connected);
    ASSERT_TRUE(waitFor([] { return screen().sock[1].state() == TcpLink::State::Closed; }));
    vote(judge(2), true);
    settle(200);
    // On relinking the screen gets one greeting read. The expected reads hold only that greeting
    // and judge 1's later vote, so judge 2's vote was dropped, not held back.
    ASSERT_TRUE(s_contest->linkScreen());
    vote(judge(1), true);
    ASSERT_TRUE(screen().waitForRead(QStringLiteral("@#toupy1")));
    settle(100);
    EXPECT_EQ(screen().reads, (QStringList{QStringLiteral("ljcg"), QStringLiteral("@#toupy1")}));
}

} // namespace

namespace {

// ----- a judge lost mid-contest ---------------------------------------------------

enum class Loss {
    ProcessKilled, // a judge program in its own process, killed outright
    LinkReset,     // the judge's link torn down with a reset, then its window gone
    WindowClosed,  // the judge closes its window
};

// Gives each way of losing a judge a readable name, used for the parameterised test names below.
void PrintTo(Loss loss, std::ostream* os)
{
    switch (loss) {
    case Loss::ProcessKilled:
        *os << "ProcessKilled";
        break;
    case Loss::LinkReset:
        *os << "LinkReset";
        break;
    case Loss::WindowClosed:
        *os << "WindowClosed";
        break;
    }
}

class JudgeLost : public ::testing::TestWithParam<Loss> {};

// Registers a judge program in a process of its own; the relay's slot is
// greeted once the judge has its number.
bool startJudgeProcess(QProcess& process, hub::RelayWindow& relay, int slot)
{
    // TAMSEL_JUDGE_CHILD is a judge program run in a process of its own; its stderr goes to the
    // test's stderr.
    process.setProgram(QStringLiteral(TAMSEL_JUDGE_CHILD));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    if (!process.waitForStarted(5000))
        return false;
    return waitFor([&] {
        // The count is checked before item(), since item() of a row that is not there yet returns
        // null.
        return relay.judgeStateList->count() >= slot
            && relay.judgeStateList->item(slot - 1)->text() == QStringLiteral("%1号建立连接成功！").arg(slot);
    });
}

void resetLink(judge::JudgeWindow& judge)
{
    // The link's QTcpSocket child is looked up. SO_LINGER with a zero timeout makes the close that
    // abort() does send a reset instead of an orderly shutdown.
    auto* socket = judge.relayLink->findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    const linger hard{1, 0};
    ASSERT_EQ(::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
    socket->abort();
}

TEST_P(JudgeLost, RelayKeepsRunningMarksTheSlotAndGivesItToTheNextJudge)
{
    // This test has its own contest, as it loses a judge; two judges join first, so the lost one
    // is always slot 3.
    Contest contest;
    ASSERT_TRUE(contest.linkScreen());
    ASSERT_NE(contest.addJudge(), nullptr);
    ASSERT_NE(contest.addJudge(), nullptr);
    hub::RelayWindow& relay = contest.relay();

    QProcess process;
    const int lost = 3;
    if (GetParam() == Loss::ProcessKilled) {
        ASSERT_TRUE(startJudgeProcess(process, relay, lost));
        process.kill();
        process.waitForFinished(5000);
    } else {
        judge::JudgeWindow* victim = contest.addJudge();
        ASSERT_NE(victim, nullptr);
        ASSERT_EQ(victim->judgeNumberBox->text(), QString::number(lost));
        // release hands the window over to the test, which destroys it after the chosen way of
        // losing it.
        std::unique_ptr<judge::JudgeWindow> gone = contest.release(victim);
        if (GetParam() == Loss::LinkReset)
            resetLink(*gone);
        else
            gone->close();
        gone.reset();
    }
    // Waits until the relay's own link for slot 3 sees the loss.
    ASSERT_TRUE(waitFor([&] { return (*relay.judgeLinks)[lost].state() == TcpLink::State::Closed; }));

    // The next status tick shows it.
    QSignalSpy tick(relay.linkStatusTimer, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return tick.count() >= 1; }));
    // Only the lost slot's line changes; slot 1 keeps its greeting and its link stays connected.
    EXPECT_EQ(relay.judgeStateList->item(lost - 1)->text(), QStringLiteral("未连接..."));
    EXPECT_EQ(relay.judgeStateList->item(0)->text(), QStringLiteral("1号建立连接成功！"));
    EXPECT_EQ((*relay.judgeLinks)[1].state(), TcpLink::State::Connected);

    // The relay still works for the others...
    click(contest.judge(2).voteModeOption);
    click(contest.judge(2).agreeButton);
    ASSERT_TRUE(contest.screen().waitForRead(QStringLiteral("@#toupy2")));

    // ...and a new judge takes the closed slot.
    judge::JudgeWindow* next = contest.addJudge();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->windowTitle(), QStringLiteral("评委%1号").arg(lost));
    EXPECT_EQ(relay.judgeLinks->highest(), lost);
    EXPECT_EQ(relay.registrationCountBox->text(), QStringLiteral("4"));
    click(next->voteModeOption);
    click(next->opposeButton);
    ASSERT_TRUE(contest.screen().waitForRead(QStringLiteral("@#toupn%1").arg(lost)));
}

INSTANTIATE_TEST_SUITE_P(Ways, JudgeLost, ::testing::Values(Loss::ProcessKilled, Loss::LinkReset, Loss::WindowClosed),
    [](const auto& p) {
        std::ostringstream name;
        PrintTo(p.param, &name);
        return name.str();
    });

} // namespace
