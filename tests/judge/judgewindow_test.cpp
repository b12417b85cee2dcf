// The judge window on its own, against a scripted relay on loopback.

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "judge/judgewindow.h"
#include "tests/hub/netharness.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;
using link::TcpLink;
using link::UdpLink;

namespace {

// The loopback address every relay socket here binds or listens on.
const QHostAddress kLoop(QHostAddress::LocalHost);

// The relay reduced to its messages: answers registrations on 6999 with
// `answer`, listens where told and records what its judge sends.
struct ScriptedRelay {
    // Receives registrations on 6999, which is the default server port 7000 less one.
    UdpLink udp;
    // Listens for the judge's link only once a test calls listen, so tests can hold it back or
    // bring it in late.
    TcpLink listener;
    // The accepted connection from the judge; the test drives the relay side through it.
    TcpLink link;
    // Each registration datagram's text, in arrival order.
    QStringList registrations;
    // One entry per arrival, so a single message may be split or merged across entries. Tests that
    // need the stream join them.
    QStringList reads;
    // The default of 3 raises the ports to 7003 and 8003, which is why connectJudge listens on
    // 7003.
    QString answer = QStringLiteral("3");
    // Source port of the accepted judge connection, 0 until one is accepted; tests compare it with
    // the judge's raised local port.
    quint16 judgePort = 0;

    // Handlers are connected before the bind so that no registration can arrive unhandled.
    ScriptedRelay()
    {
        // Replies to the sender's own address and port, so the answer reaches the judge's
        // registration socket and not some fixed port.
        QObject::connect(&udp, &UdpLink::dataArrival, [this](qint64) {
            registrations << udp.readText();
            udp.sendTo(udp.senderAddress(), udp.senderPort(), answer);
        });
        udp.bind(6999, kLoop);
        // Requests arriving on the listener are accepted onto `link`, and the judge's port is
        // recorded only if the accept succeeds.
        QObject::connect(&listener, &TcpLink::connectionRequest, [this](int id) {
            if (link.accept(id))
                judgePort = quint16(link.remotePort());
        });
        QObject::connect(&link, &TcpLink::dataArrival, [this](qint64) { reads << link.readText(); });
    }
};

class JudgeWindowTest : public ::testing::Test {
protected:
    // The relay is built before the judge, so 6999 is already bound before any registration can be
    // sent. load() fills the own address and starts the status timer.
    void SetUp() override
    {
        relay = std::make_unique<ScriptedRelay>();
        judge = std::make_unique<judge::JudgeWindow>();
        judge->load();
        useLoopback(*judge);
        judge->show();
    }
    void TearDown() override
    {
        judge.reset();
        relay.reset();
    }

    // Registers with answer 3 and waits until the relay has the judge's link.
    bool connectJudge()
    {
        // 7003 is the default server port raised by the relay's answer of 3. It listens before the
        // click so the first dial can succeed.
        relay->listener.listen(7003, kLoop);
        click(judge->connectButton);
        // Both ends must report Connected; one side alone can be ahead of the other.
        return waitFor([&] {
            return relay->link.state() == TcpLink::State::Connected
                && judge->relayLink->state() == TcpLink::State::Connected;
        });
    }
    // The relay's greeting and the number after it.
    bool greetAndNumber()
    {
        // The judge is expected to send the greeting back. The number is sent only after that echo
        // is seen, so the two messages arrive in a known order.
        relay->link.send(ContestLink::greeting());
        if (!waitFor([&] { return relay->reads.contains(ContestLink::greeting()); }))
            return false;
        relay->link.send(ContestLink::judgeNumber(3));
        return waitFor([&] { return judge->judgeNumberBox->text() == QStringLiteral("3"); });
    }
    // The next status tick.
    bool nextTick()
    {
        // The spy starts now, so only a timeout after this point counts and the status line read
        // afterwards comes from a fresh tick.
        QSignalSpy tick(judge->statusTimer, &QTimer::timeout);
        return waitFor([&] { return tick.count() > 0; });
    }

    std::unique_ptr<ScriptedRelay> relay;
    std::unique_ptr<judge::JudgeWindow> judge;
};

// ----- controls as the window opens -------------------------------------------------------

class JudgeControl : public ::testing::TestWithParam<ControlCase> {};

// A bare window with no load() and no fixture shows the texts the controls have when constructed.
TEST_P(JudgeControl, OpensWithItsCaptionOrText)
{
    judge::JudgeWindow form;
    form.show();
    expectControl(form, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Controls, JudgeControl,
    ::testing::Values(ControlCase{"ownAddressCaption", QStringLiteral("获得本机IP")},
        ControlCase{"serverAddressCaption", QStringLiteral("服务器IP")},
        ControlCase{"serverPortCaption", QStringLiteral("服务器端口")},
        ControlCase{"localPortCaption", QStringLiteral("本地端口")},
        ControlCase{"ownAddressBox", QStringLiteral("193.168.1.4")},
        ControlCase{"serverAddressBox", QStringLiteral("192.168.1.2")},
        ControlCase{"serverPortBox", QStringLiteral("7000")},
        ControlCase{"localPortBox", QStringLiteral("8000")},
        ControlCase{"judgeNumberBox", QString(), false},
        ControlCase{"textToSendBox", QStringLiteral("发送信息")},
        ControlCase{"receivedBox", QStringLiteral("接收信息")},
        ControlCase{"withNumberCheck", QStringLiteral("发送信息带编号")},
        ControlCase{"voteModeOption", QStringLiteral("投票模式")},
        ControlCase{"scoreModeOption", QStringLiteral("打分模式")},
        ControlCase{"connectButton", QStringLiteral("连接")},
        ControlCase{"cancelButton", QStringLiteral("取消")},
        ControlCase{"sendTextButton", QStringLiteral("发送信息")},
        ControlCase{"clearReceivedButton", QStringLiteral("清空")},
        ControlCase{"agreeButton", QStringLiteral("赞成票"), false},
        ControlCase{"opposeButton", QStringLiteral("反对票"), false},
        ControlCase{"statusLine", QStringLiteral("提示:")}),
    [](const auto& p) { return std::string(p.param.name); });

// Both timers run every 500 ms. Only the status timer starts on load(), and the dial timer waits
// for a connection attempt.
TEST(JudgeWindowOpens, InScoreModeWithItsTimers)
{
    judge::JudgeWindow form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("tamseljudge"));
    EXPECT_TRUE(form.scoreModeOption->isChecked());
    EXPECT_FALSE(form.voteModeOption->isChecked());
    EXPECT_FALSE(form.withNumberCheck->isChecked());
    EXPECT_EQ(form.statusTimer->interval(), 500);
    EXPECT_EQ(form.relayDialTimer->interval(), 500);
    EXPECT_FALSE(form.relayDialTimer->isActive());
    form.load();
    EXPECT_EQ(form.ownAddressBox->text(), link::localAddress());
    EXPECT_TRUE(form.statusTimer->isActive());
    EXPECT_FALSE(form.relayDialTimer->isActive());
}

TEST_F(JudgeWindowTest, ModesSwapTheScoreControlsForTheVoteButtons)
{
    // Score mode shows the text controls; vote mode hides them and shows only the two vote
    // buttons.
    const QList<QWidget*> score { judge->receivedBox, judge->textToSendBox, judge->withNumberCheck,
        judge->sendTextButton, judge->clearReceivedButton };
    const QList<QWidget*> votes{judge->agreeButton, judge->opposeButton};
    click(judge->voteModeOption);
    for (QWidget* w : score)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : votes)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    click(judge->scoreModeOption);
    for (QWidget* w : score)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : votes)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

// ----- registration and link -----------------------------------------------------------------

TEST_F(JudgeWindowTest, RegistersConnectsFromTheRaisedPortsAndTakesItsNumber)
{
    // The status text is captured when the registration answer arrives, before later handlers
    // change it.
    QStringList status;
    QObject::connect(
        judge->registrationLink, &UdpLink::dataArrival, judge.get(), [&] { status << judge->statusLine->text(); });
    ASSERT_TRUE(connectJudge());
    // The registration carries the judge's own address, which is loopback here.
    EXPECT_EQ(relay->registrations, QStringList{kLoopback});
    EXPECT_FALSE(judge->connectButton->isEnabled());
    EXPECT_EQ(status, QStringList{QStringLiteral("探测到服务器，正在连接!")});
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7003"));
    EXPECT_EQ(judge->localPortBox->text(), QStringLiteral("8003"));
    // The relay sees the connection come from 8003, so the judge dials from its raised local port.
    EXPECT_EQ(relay->judgePort, 8003);
    // The registration socket is closed once the answer has been used.
    EXPECT_EQ(judge->registrationLink->state(), UdpLink::State::Closed);

    // The second captured status belongs to the first arrival on the link.
    QObject::connect(
        judge->relayLink, &TcpLink::dataArrival, judge.get(), [&] { status << judge->statusLine->text(); });
    ASSERT_TRUE(greetAndNumber());
    EXPECT_EQ(relay->reads, QStringList{QStringLiteral("fhbk")});
    EXPECT_EQ(status.value(1), QStringLiteral("已经连接成功!"));
    EXPECT_EQ(judge->windowTitle(), QStringLiteral("评委3号"));
    // The dial timer stops once linked; the wait allows for it stopping on a later event.
    EXPECT_TRUE(waitFor([&] { return !judge->relayDialTimer->isActive(); })) << "attempts end once linked";
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("已经连接  "));
}

// Without a link, each status tick writes the not-connected text.
TEST_F(JudgeWindowTest, StatusLineSaysNotConnectedUntilLinked)
{
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("未连接... "));
}

TEST_F(JudgeWindowTest, CancelRestoresThePortsAndStopsConnecting)
{
    // The dial timer starting shows that the answer has been applied and the boxes raised.
    click(judge->connectButton);
    ASSERT_TRUE(waitFor([&] { return judge->relayDialTimer->isActive(); }));
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7003"));
    // Cancel stops the dialing, enables 连接 again and puts back 7000/8000 from before registration.
    click(judge->cancelButton);
    EXPECT_FALSE(judge->relayDialTimer->isActive());
    EXPECT_TRUE(judge->connectButton->isEnabled());
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7000"));
    EXPECT_EQ(judge->localPortBox->text(), QStringLiteral("8000"));

    // Again from 7000 / 8000.
    relay->answer = QStringLiteral("5");
    click(judge->connectButton);
    ASSERT_TRUE(waitFor([&] { return judge->relayDialTimer->isActive(); }));
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7005"));
    EXPECT_EQ(judge->localPortBox->text(), QStringLiteral("8005"));
}

TEST_F(JudgeWindowTest, AnswerBeyondThePortRangeIsRefused)
{
    // 7000 plus 60000 is 67000, past the port range, so the answer is refused after the
    // registration socket has closed.
    relay->answer = QStringLiteral("60000");
    click(judge->connectButton);
    ASSERT_TRUE(waitFor([&] { return relay->registrations.size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return judge->registrationLink->state() == UdpLink::State::Closed; }));
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("服务器端口“7000”算出的端口67000超出1到65535。"));
    // Nothing is raised, no dialing starts and 连接 is usable again; the problem stays in the status
    // line.
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7000"));
    EXPECT_FALSE(judge->relayDialTimer->isActive());
    EXPECT_TRUE(judge->connectButton->isEnabled());
}

// ----- what the judge sends ----------------------------------------------------------------

struct SendCase {
    // Parameter name shown in gtest output, through PrintTo below.
    const char* name;
    // When false, the test acts straight after connecting, before any number is known.
    bool numbered; // the relay's number arrived first
    // The user actions to perform on the window.
    std::function<void(judge::JudgeWindow&)> act;
    // The exact text the relay must read.
    QString sent;
};

// Makes gtest print a case by its name and not as raw bytes.
void PrintTo(const SendCase& c, std::ostream* os)
{
    *os << c.name;
}

class JudgeSends : public JudgeWindowTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(JudgeSends, ThisMessage)
{
    // connectJudge comes from the fixture, so every case starts linked to the scripted relay.
    ASSERT_TRUE(connectJudge());
    if (GetParam().numbered) {
        ASSERT_TRUE(greetAndNumber());
    }
    // The greeting echo is cleared so that only the message caused by the action is compared.
    relay->reads.clear();
    GetParam().act(*judge);
    ASSERT_TRUE(waitFor([&] { return !relay->reads.isEmpty(); }));
    EXPECT_EQ(relay->reads, QStringList{GetParam().sent});
}

// A vote or numbered text carries the relay's number 3 when it has arrived. A vote made before any
// number goes without one, and plain text is sent as typed.
INSTANTIATE_TEST_SUITE_P(Cases, JudgeSends,
    ::testing::Values(SendCase{"Agree", true,
                          [](judge::JudgeWindow& j) {
                              click(j.voteModeOption);
                              click(j.agreeButton);
                          },
                          QStringLiteral("@#agreed3")},
        SendCase{"Oppose", true,
            [](judge::JudgeWindow& j) {
                click(j.voteModeOption);
                click(j.opposeButton);
            },
            QStringLiteral("@#unagreed3")},
        SendCase{"AgreeBeforeANumber", false,
            [](judge::JudgeWindow& j) {
                click(j.voteModeOption);
                click(j.agreeButton);
            },
            QStringLiteral("@#agreed")},
        SendCase{"NumberedText", true,
            [](judge::JudgeWindow& j) {
                click(j.withNumberCheck);
                typeInto(j.textToSendBox, QStringLiteral("95"));
                click(j.sendTextButton);
                // The text box is emptied once the text has gone out.
                EXPECT_TRUE(j.textToSendBox->text().isEmpty());
            },
            QStringLiteral("3号评委：95")},
        SendCase{"PlainText", true,
            [](judge::JudgeWindow& j) {
                typeInto(j.textToSendBox, QStringLiteral("95"));
                click(j.sendTextButton);
            },
            QStringLiteral("95")}),
    [](const auto& p) { return std::string(p.param.name); });

// Votes made with no link are not sent; the notice tells the judge to vote again.
TEST_F(JudgeWindowTest, VoteWithoutALinkIsNotKeptAndTheJudgeIsTold)
{
    click(judge->voteModeOption);
    EXPECT_FALSE(judge->voteNoticeLabel->isVisible());
    click(judge->agreeButton);
    click(judge->opposeButton);
    EXPECT_TRUE(judge->voteNoticeLabel->isVisible());
    EXPECT_EQ(judge->voteNoticeLabel->text(), QStringLiteral("投票未送达，请重投"));

    // Not kept for later either: once linked and numbered, the relay reads
    // the greeting and then only the vote made after it.
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    click(judge->agreeButton);
    const QString expected = ContestLink::greeting() + ContestLink::agree(QStringLiteral("3"));
    // One link, in order: a vote kept back would come before the last one.
    waitFor([&] { return relay->reads.join(QString()).size() >= expected.size(); });
    EXPECT_EQ(relay->reads.join(QString()), expected);
    EXPECT_FALSE(judge->voteNoticeLabel->isVisible()) << "a vote that went out clears it";
}

// The relay's not-delivered text is both shown as the notice and appended to the received box
// after a newline, in vote mode as well.
TEST_F(JudgeWindowTest, RelayThatCouldNotPassAVoteOnTellsTheJudge)
{
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    click(judge->voteModeOption);
    relay->link.send(QStringLiteral("投票未送达，请重投"));
    ASSERT_TRUE(waitFor([&] { return judge->voteNoticeLabel->isVisible(); }));
    EXPECT_TRUE(judge->receivedBox->toPlainText().endsWith(QStringLiteral("\n投票未送达，请重投")));
}

// A vote made just before the drop counts as possibly lost, so the notice shows and recovery
// registers again without a click.
TEST_F(JudgeWindowTest, DroppedLinkIsGotBackWithoutAClick)
{
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    click(judge->voteModeOption);
    click(judge->agreeButton);
    // The relay goes away right after the vote, and does not take judges
    // for a while.
    relay->listener.close();
    relay->link.close();
    ASSERT_TRUE(waitFor([&] { return judge->recovery().rejoining(); }));
    EXPECT_TRUE(judge->voteNoticeLabel->isVisible()) << "the vote may have gone down with the link";
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("与服务器的连接已断开，正在自动重新连接..."));
    // Two registrations: the first one from connect, the second sent by recovery after the drop.
    ASSERT_TRUE(waitFor([&] { return relay->registrations.size() == 2; })) << "registered again by itself";
    EXPECT_EQ(judge->relayLink->state() == TcpLink::State::Listening, false) << "it connects rather than waits";

    // The relay takes judges again on 7003, since the new answer of 3 is applied to the 7000/8000
    // kept at the first connect.
    relay->listener.listen(7003, kLoop);
    ASSERT_TRUE(waitFor([&] { return relay->link.state() == TcpLink::State::Connected; }));
    EXPECT_EQ(relay->judgePort, 8003) << "from the boxes as they were, raised by the new answer";
    relay->reads.clear();
    ASSERT_TRUE(greetAndNumber());
    // The greeting and number end rejoining, and 连接 stays disabled because the link was never
    // given up.
    EXPECT_FALSE(judge->recovery().rejoining());
    EXPECT_FALSE(judge->connectButton->isEnabled()) << "nobody pressed 连接";
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7003"));
}

// The received box starts with its caption text and gets each message on a new line, whatever the
// mode.
TEST_F(JudgeWindowTest, ReceivedTextsCollectEvenInVoteMode)
{
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    relay->link.send(QStringLiteral("1号评委：90"));
    ASSERT_TRUE(waitFor([&] { return judge->receivedBox->toPlainText().endsWith(QStringLiteral("90")); }));
    click(judge->voteModeOption);
    relay->link.send(QStringLiteral("#gbcj"));
    ASSERT_TRUE(waitFor([&] { return judge->receivedBox->toPlainText().endsWith(QStringLiteral("#gbcj")); }));
    EXPECT_EQ(judge->receivedBox->toPlainText(), QStringLiteral("接收信息\n1号评委：90\n#gbcj"));
    click(judge->scoreModeOption);
    // Clearing empties the box completely, caption included.
    click(judge->clearReceivedButton);
    EXPECT_TRUE(judge->receivedBox->toPlainText().isEmpty());
}

// ----- when the link breaks ------------------------------------------------------------------

TEST_F(JudgeWindowTest, RelayClosingLeavesAJudgeThatCancelledListeningOnItsLocalPort)
{
    // After 取消, closing the relay side leaves the judge waiting for connections on its raised
    // local port 8003.
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    // 取消 keeps the link but no longer wants it back.
    click(judge->cancelButton);
    relay->link.close();
    ASSERT_TRUE(waitFor([&] { return judge->relayLink->state() == TcpLink::State::Listening; }));
    EXPECT_EQ(judge->relayLink->localPort(), 8003);
}

TEST_F(JudgeWindowTest, ListeningJudgeLetsOnlyItsRelayBackIn)
{
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    click(judge->cancelButton);
    relay->link.close();
    ASSERT_TRUE(waitFor([&] { return judge->relayLink->state() == TcpLink::State::Listening; }));

    // Another host on the network finds the judge listening: turned away.
    TcpLink stranger;
    QStringList strangerReads;
    QObject::connect(&stranger, &TcpLink::dataArrival, [&](qint64) { strangerReads << stranger.readText(); });
    stranger.connectTo(kLoopback, 8003, 0, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(waitFor([&] { return stranger.state() == TcpLink::State::Closed; }));
    settle(100);
    EXPECT_TRUE(strangerReads.isEmpty());
    EXPECT_EQ(judge->relayLink->state(), TcpLink::State::Listening);
    EXPECT_EQ(judge->windowTitle(), QStringLiteral("评委3号"));

    // Its relay comes back.
    TcpLink back;
    back.connectTo(kLoopback, 8003);
    ASSERT_TRUE(waitFor([&] { return judge->relayLink->state() == TcpLink::State::Connected; }));
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("已建立连接了 "));
}

TEST_F(JudgeWindowTest, RegistrationAnswerFromAnotherHostIsIgnored)
{
    // With the relay silent, the only answer comes from a socket bound to 127.0.0.2.
    relay->udp.close(); // the relay stays silent
    click(judge->connectButton);
    UdpLink stranger;
    ASSERT_TRUE(stranger.bind(0, QHostAddress(QStringLiteral("127.0.0.2"))));
    // 9000 is the judge's registration port, local 8000 plus 1000.
    ASSERT_TRUE(stranger.sendTo(kLoopback, 9000, QStringLiteral("5")));
    settle(200);
    // The answer from the stranger is ignored: the boxes stay put and no dialing starts.
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7000"));
    EXPECT_EQ(judge->localPortBox->text(), QStringLiteral("8000"));
    EXPECT_FALSE(judge->relayDialTimer->isActive());
}

// Dialing 7003 is refused, so the judge shows 错误P and falls back to listening on 8003. The dial
// timer keeps running, so a later attempt connects once the relay listens.
TEST_F(JudgeWindowTest, RefusedAttemptFallsBackToListeningAndKeepsTrying)
{
    // Nothing listens on 7003.
    QStringList seen;
    QObject::connect(judge->relayLink, &TcpLink::error, judge.get(), [&] {
        seen << judge->statusLine->text();
        if (judge->relayLink->state() == TcpLink::State::Listening)
            seen << QString::number(judge->relayLink->localPort());
    });
    click(judge->connectButton);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen.mid(0, 2), (QStringList{QStringLiteral("错误P"), QStringLiteral("8003")}));
    EXPECT_TRUE(judge->relayDialTimer->isActive());

    // The relay appears: the next attempt gets through.
    relay->listener.listen(7003, kLoop);
    ASSERT_TRUE(waitFor([&] { return relay->link.state() == TcpLink::State::Connected; }));
    EXPECT_EQ(relay->judgePort, 8003);
}

TEST_F(JudgeWindowTest, BusyLocalPortRaisesTheServerPort)
{
    QTcpServer squatter;
    // The squatter holds 8000, so the judge cannot fall back to listening there.
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, 8000));
    // The error is emitted directly, without a real dial. With 8000 taken, the judge raises the
    // server port from 7000 to 7001 and keeps the dial timer going.
    emit judge->relayLink->error(int(QAbstractSocket::ConnectionRefusedError), QString());
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("端口忙请等待。。。 "));
    EXPECT_EQ(judge->serverPortBox->text(), QStringLiteral("7001"));
    EXPECT_TRUE(judge->relayDialTimer->isActive());
    EXPECT_NE(judge->relayLink->state(), TcpLink::State::Listening);
}

TEST_F(JudgeWindowTest, ListeningJudgeAcceptsAConnection)
{
    // With 8000 free, the refused error makes the judge listen on the unraised local port 8000.
    emit judge->relayLink->error(int(QAbstractSocket::ConnectionRefusedError), QString());
    ASSERT_EQ(judge->relayLink->state(), TcpLink::State::Listening);
    ASSERT_EQ(judge->relayLink->localPort(), 8000);
    TcpLink caller;
    caller.connectTo(kLoopback, 8000);
    ASSERT_TRUE(waitFor([&] { return judge->relayLink->state() == TcpLink::State::Connected; }));
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("已建立连接了 "));
    // Accepting a caller does not open the registration socket.
    EXPECT_EQ(judge->registrationLink->state(), UdpLink::State::Closed);
}

TEST_F(JudgeWindowTest, ClosingTheWindowClosesBothSockets)
{
    // Closing the window closes both the link and the registration socket, and the relay then sees
    // its end close.
    ASSERT_TRUE(connectJudge());
    judge->close();
    EXPECT_EQ(judge->relayLink->state(), TcpLink::State::Closed);
    EXPECT_EQ(judge->registrationLink->state(), UdpLink::State::Closed);
    EXPECT_TRUE(waitFor([&] { return relay->link.state() == TcpLink::State::Closed; }));
}

// ----- boxes that cannot be used ----------------------------------------------------------

struct BadBoxCase {
    // Parameter name for gtest output.
    const char* name;
    // Object name of the line edit to type into.
    const char* box;
    // Text that makes the boxes unusable.
    QString text;
    // Status line text expected after 连接 is clicked.
    QString problem;
};

void PrintTo(const BadBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class JudgeBadBox : public JudgeWindowTest, public ::testing::WithParamInterface<BadBoxCase> {};

// A refused box leaves the registration socket closed and sends nothing. The problem survives
// status ticks until the box is edited, and the next tick then restores the not-connected text.
TEST_P(JudgeBadBox, SaysWhatIsWrongAndSendsNothing)
{
    const BadBoxCase& c = GetParam();
    auto* box = judge->findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    typeInto(box, c.text);
    click(judge->connectButton);
    EXPECT_EQ(judge->statusLine->text(), c.problem);
    EXPECT_TRUE(judge->connectButton->isEnabled());
    EXPECT_EQ(judge->registrationLink->state(), UdpLink::State::Closed);
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->statusLine->text(), c.problem) << "the status timer leaves it standing";
    EXPECT_TRUE(relay->registrations.isEmpty());

    typeInto(box, c.text + QStringLiteral("x"));
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->statusLine->text(), QStringLiteral("未连接... ")) << "editing the box clears it";
}

// 70000 is above the port range; 65000 plus 1000 gives 66000 for the answer port, which is past
// it.
INSTANTIATE_TEST_SUITE_P(Cases, JudgeBadBox,
    ::testing::Values(
        BadBoxCase { "EmptyServerAddress", "serverAddressBox", QString(), QStringLiteral("服务器IP不能为空。") },
        BadBoxCase { "ServerAddressNotAnAddress", "serverAddressBox", QStringLiteral("relay"),
            QStringLiteral("服务器IP“relay”不是有效的IP地址。") },
        BadBoxCase { "EmptyOwnAddress", "ownAddressBox", QString(), QStringLiteral("本机IP不能为空。") },
        BadBoxCase { "ServerPortLetters", "serverPortBox", QStringLiteral("abc"),
            QStringLiteral("服务器端口“abc”无效，应为1到65535之间的数字。") },
        BadBoxCase { "ServerPortZero", "serverPortBox", QStringLiteral("0"),
            QStringLiteral("服务器端口“0”无效，应为1到65535之间的数字。") },
        BadBoxCase { "ServerPortAboveRange", "serverPortBox", QStringLiteral("70000"),
            QStringLiteral("服务器端口“70000”无效，应为1到65535之间的数字。") },
        BadBoxCase { "LocalPortTooHighForTheAnswer", "localPortBox", QStringLiteral("65000"),
            QStringLiteral("本地端口“65000”算出的端口66000超出1到65535。") }),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
