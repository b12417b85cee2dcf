// The judge window on its own, against a scripted relay on loopback.

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "judge/judgeform.h"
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

const QHostAddress kLoop(QHostAddress::LocalHost);

// The relay reduced to its messages: answers registrations on 6999 with
// `answer`, listens where told and records what its judge sends.
struct ScriptedRelay {
    UdpLink udp;
    TcpLink listener;
    TcpLink link;
    QStringList registrations;
    QStringList reads;
    // The registration answer. The judge adds it to its server and local ports, so "3" takes 7000
    // and 8000 to 7003 and 8003.
    QString answer = QStringLiteral("3");
    // The remote port of the accepted judge connection, which shows the local port the judge
    // connected from.
    quint16 judgePort = 0;

    ScriptedRelay()
    {
        // Records each datagram's text and answers its sender with answer, whatever was sent.
        QObject::connect(&udp, &UdpLink::dataArrival, [this](qint64) {
            registrations << udp.readText();
            udp.sendTo(udp.senderAddress(), udp.senderPort(), answer);
        });
        udp.bind(6999, kLoop);
        QObject::connect(&listener, &TcpLink::connectionRequest, [this](int id) {
            // Only a successful accept sets judgePort.
            if (link.accept(id))
                judgePort = quint16(link.remotePort());
        });
        QObject::connect(&link, &TcpLink::dataArrival, [this](qint64) { reads << link.readText(); });
    }
};

// Each test gets a fresh relay and judge. The relay is built first, so its registration port 6999
// is bound before the judge loads, and the judge is destroyed first.
class JudgeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        relay = std::make_unique<ScriptedRelay>();
        judge = std::make_unique<judge::JudgeForm>();
        // Form_Load fills Text1 with the local address and starts the status timer Timer1, as the
        // opening test shows.
        judge->Form_Load();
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
        // The relay listens on 7003 before the click, because its answer of 3 raises the server
        // port from 7000 to 7003.
        relay->listener.listen(7003, kLoop);
        click(judge->Command2);
        // Both ends must report Connected, not just the relay's accept.
        return waitFor([&] { return relay->link.state() == TcpLink::State::Connected && judge->Winsock1->state() == TcpLink::State::Connected; });
    }
    // The relay's greeting and the number after it.
    bool greetAndNumber()
    {
        // The judge echoes the greeting, and the number counts as shown once Text7 reads 3.
        relay->link.send(ContestLink::greeting());
        if (!waitFor([&] { return relay->reads.contains(ContestLink::greeting()); }))
            return false;
        relay->link.send(ContestLink::judgeNumber(3));
        return waitFor([&] { return judge->Text7->text() == QStringLiteral("3"); });
    }
    // The next status tick.
    bool nextTick()
    {
        // The spy is made before the wait, so only a timeout after this call counts.
        QSignalSpy tick(judge->Timer1, &QTimer::timeout);
        return waitFor([&] { return tick.count() > 0; });
    }

    std::unique_ptr<ScriptedRelay> relay;
    std::unique_ptr<judge::JudgeForm> judge;
};

// ----- controls as the window opens -------------------------------------------------------

class JudgeControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(JudgeControl, OpensWithItsCaptionOrText)
{
    // A bare form without Form_Load, so its captions are as constructed, not as loaded.
    judge::JudgeForm form;
    form.show();
    expectControl(form, GetParam());
}

// Text1 opens with a fixed address, which Form_Load later replaces with the local one.
INSTANTIATE_TEST_SUITE_P(Controls, JudgeControl,
    ::testing::Values(ControlCase{"Label3_0", QStringLiteral("获得本机IP")},
        ControlCase{"Label3_1", QStringLiteral("服务器IP")},
        ControlCase{"Label4_0", QStringLiteral("服务器端口")},
        ControlCase{"Label4_1", QStringLiteral("本地端口")},
        ControlCase{"Text1", QStringLiteral("193.168.1.4")},
        ControlCase{"Text2", QStringLiteral("192.168.1.2")},
        ControlCase{"Text3", QStringLiteral("7000")},
        ControlCase{"Text4", QStringLiteral("8000")},
        ControlCase{"Text7", QString(), false},
        ControlCase{"Text5", QStringLiteral("发送信息")},
        ControlCase{"Text6", QStringLiteral("接收信息")},
        ControlCase{"Check1", QStringLiteral("发送信息带编号")},
        ControlCase{"Option1", QStringLiteral("投票模式")},
        ControlCase{"Option2", QStringLiteral("打分模式")},
        ControlCase{"Command2", QStringLiteral("连接")},
        ControlCase{"Command1", QStringLiteral("取消")},
        ControlCase{"Command3", QStringLiteral("发送信息")},
        ControlCase{"Command4", QStringLiteral("清空")},
        ControlCase{"Command5", QStringLiteral("赞成票"), false},
        ControlCase{"Command6", QStringLiteral("反对票"), false},
        ControlCase{"Label1", QStringLiteral("提示:")}),
    [](const auto& p) { return std::string(p.param.name); });

// Both timers tick every 500 ms. Timer1 starts with Form_Load, while Timer2 stays off until a
// connection is attempted.
TEST(JudgeWindowOpens, InScoreModeWithItsTimers)
{
    judge::JudgeForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("tamseljudge"));
    EXPECT_TRUE(form.Option2->isChecked());
    EXPECT_FALSE(form.Option1->isChecked());
    EXPECT_FALSE(form.Check1->isChecked());
    EXPECT_EQ(form.Timer1->interval(), 500);
    EXPECT_EQ(form.Timer2->interval(), 500);
    EXPECT_FALSE(form.Timer2->isActive());
    form.Form_Load();
    EXPECT_EQ(form.Text1->text(), link::localAddress());
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_FALSE(form.Timer2->isActive());
}

TEST_F(JudgeWindowTest, ModesSwapTheScoreControlsForTheVoteButtons)
{
    const QList<QWidget*> score{judge->Text6, judge->Text5, judge->Check1, judge->Command3, judge->Command4};
    const QList<QWidget*> votes{judge->Command5, judge->Command6};
    // Vote mode shows only the two vote buttons and score mode only the text controls; switching
    // back restores each set.
    click(judge->Option1);
    for (QWidget* w : score)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : votes)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    click(judge->Option2);
    for (QWidget* w : score)
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : votes)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

// ----- registration and link -----------------------------------------------------------------

TEST_F(JudgeWindowTest, RegistersConnectsFromTheRaisedPortsAndTakesItsNumber)
{
    QStringList status;
    // The status label is captured at each registration answer, to check what the judge says at
    // that moment.
    QObject::connect(judge->udpsk, &UdpLink::dataArrival, judge.get(), [&] { status << judge->Label1->text(); });
    ASSERT_TRUE(connectJudge());
    // The registration datagram carries the judge's address, here the loopback one.
    EXPECT_EQ(relay->registrations, QStringList{kLoopback});
    EXPECT_FALSE(judge->Command2->isEnabled());
    EXPECT_EQ(status, QStringList{QStringLiteral("探测到服务器，正在连接!")});
    // Answer 3 raises both ports by 3, and the judge connects from its raised local port 8003. The
    // UDP link is closed once registered.
    EXPECT_EQ(judge->Text3->text(), QStringLiteral("7003"));
    EXPECT_EQ(judge->Text4->text(), QStringLiteral("8003"));
    EXPECT_EQ(relay->judgePort, 8003);
    EXPECT_EQ(judge->udpsk->state(), UdpLink::State::Closed);

    QObject::connect(judge->Winsock1, &TcpLink::dataArrival, judge.get(), [&] { status << judge->Label1->text(); });
    ASSERT_TRUE(greetAndNumber());
    // The judge's only send so far is its echo of the greeting.
    EXPECT_EQ(relay->reads, QStringList{QStringLiteral("fhbk")});
    // value(1) is the label at the first TCP arrival; it is empty if none was captured.
    EXPECT_EQ(status.value(1), QStringLiteral("已经连接成功!"));
    EXPECT_EQ(judge->windowTitle(), QStringLiteral("评委3号"));
    EXPECT_TRUE(waitFor([&] { return !judge->Timer2->isActive(); })) << "attempts end once linked";
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("已经连接  "));
}

TEST_F(JudgeWindowTest, StatusLineSaysNotConnectedUntilLinked)
{
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("未连接... "));
}

TEST_F(JudgeWindowTest, CancelRestoresThePortsAndStopsConnecting)
{
    // Connecting raises Text3 to 7003 at once. Cancel stops Timer2, enables Command2 again and
    // puts both ports back to 7000 and 8000.
    click(judge->Command2);
    ASSERT_TRUE(waitFor([&] { return judge->Timer2->isActive(); }));
    EXPECT_EQ(judge->Text3->text(), QStringLiteral("7003"));
    click(judge->Command1);
    EXPECT_FALSE(judge->Timer2->isActive());
    EXPECT_TRUE(judge->Command2->isEnabled());
    EXPECT_EQ(judge->Text3->text(), QStringLiteral("7000"));
    EXPECT_EQ(judge->Text4->text(), QStringLiteral("8000"));

    // Again from 7000 / 8000.
    relay->answer = QStringLiteral("5");
    // A second answer of 5 raises from the restored ports, to 7005 and 8005, not from 7003.
    click(judge->Command2);
    ASSERT_TRUE(waitFor([&] { return judge->Timer2->isActive(); }));
    EXPECT_EQ(judge->Text3->text(), QStringLiteral("7005"));
    EXPECT_EQ(judge->Text4->text(), QStringLiteral("8005"));
}

TEST_F(JudgeWindowTest, AnswerBeyondThePortRangeIsRefused)
{
    // 7000 plus 60000 is 67000, above 65535, so the judge refuses the answer. Text3 keeps 7000, no
    // retries start and Command2 stays enabled.
    relay->answer = QStringLiteral("60000");
    click(judge->Command2);
    ASSERT_TRUE(waitFor([&] { return relay->registrations.size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return judge->udpsk->state() == UdpLink::State::Closed; }));
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("服务器端口“7000”算出的端口67000超出1到65535。"));
    EXPECT_EQ(judge->Text3->text(), QStringLiteral("7000"));
    EXPECT_FALSE(judge->Timer2->isActive());
    EXPECT_TRUE(judge->Command2->isEnabled());
}

// ----- what the judge sends ----------------------------------------------------------------

struct SendCase {
    const char* name;
    bool numbered; // the relay's number arrived first
    std::function<void(judge::JudgeForm&)> act;
    // The exact text the relay should read once the greeting echo has been cleared.
    QString sent;
};

void PrintTo(const SendCase& c, std::ostream* os)
{
    *os << c.name;
}

class JudgeSends : public JudgeWindowTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(JudgeSends, ThisMessage)
{
    ASSERT_TRUE(connectJudge());
    if (GetParam().numbered) {
        ASSERT_TRUE(greetAndNumber());
    }
    // Clears the greeting echo, so only the action's bytes are compared.
    relay->reads.clear();
    GetParam().act(*judge);
    ASSERT_TRUE(waitFor([&] { return !relay->reads.isEmpty(); }));
    EXPECT_EQ(relay->reads, QStringList{GetParam().sent});
}

// Votes carry the judge's number once it has arrived: 3 gives "@#agreed3", and before any number
// the bare "@#agreed" goes out. With Check1 ticked, a text is prefixed with the number, and
// sending empties Text5.
INSTANTIATE_TEST_SUITE_P(Cases, JudgeSends,
    ::testing::Values(SendCase{"Agree", true,
                          [](judge::JudgeForm& j) {
                              click(j.Option1);
                              click(j.Command5);
                          },
                          QStringLiteral("@#agreed3")},
        SendCase{"Oppose", true,
            [](judge::JudgeForm& j) {
                click(j.Option1);
                click(j.Command6);
            },
            QStringLiteral("@#unagreed3")},
        SendCase{"AgreeBeforeANumber", false,
            [](judge::JudgeForm& j) {
                click(j.Option1);
                click(j.Command5);
            },
            QStringLiteral("@#agreed")},
        SendCase{"NumberedText", true,
            [](judge::JudgeForm& j) {
                click(j.Check1);
                typeInto(j.Text5, QStringLiteral("95"));
                click(j.Command3);
                EXPECT_TRUE(j.Text5->text().isEmpty());
            },
            QStringLiteral("3号评委：95")},
        SendCase{"PlainText", true,
            [](judge::JudgeForm& j) {
                typeInto(j.Text5, QStringLiteral("95"));
                click(j.Command3);
            },
            QStringLiteral("95")}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(JudgeWindowTest, VoteWithoutALinkIsLostQuietly)
{
    click(judge->Option1);
    // Votes with no link change nothing on screen; Label1 keeps its opening caption.
    click(judge->Command5);
    click(judge->Command6);
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("提示:"));

    // Not kept for later either: once linked and numbered, the relay reads
    // the greeting and then only the vote made after it.
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    click(judge->Command5);
    // Reads are joined before comparing, since TCP may split or merge the two sends.
    const QString expected = ContestLink::greeting() + ContestLink::agree(QStringLiteral("3"));
    // One link, in order: a vote kept back would come before the last one.
    waitFor([&] { return relay->reads.join(QString()).size() >= expected.size(); });
    EXPECT_EQ(relay->reads.join(QString()), expected);
}

TEST_F(JudgeWindowTest, ReceivedTextsCollectEvenInVoteMode)
{
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    // Texts from the relay are appended to Text6 under its caption, one per line, in score and
    // vote mode alike. Even "#gbcj" is kept as text.
    relay->link.send(QStringLiteral("1号评委：90"));
    ASSERT_TRUE(waitFor([&] { return judge->Text6->toPlainText().endsWith(QStringLiteral("90")); }));
    click(judge->Option1);
    relay->link.send(QStringLiteral("#gbcj"));
    ASSERT_TRUE(waitFor([&] { return judge->Text6->toPlainText().endsWith(QStringLiteral("#gbcj")); }));
    EXPECT_EQ(judge->Text6->toPlainText(), QStringLiteral("接收信息\n1号评委：90\n#gbcj"));
    click(judge->Option2);
    // Command4, back in score mode, empties Text6 entirely, caption included.
    click(judge->Command4);
    EXPECT_TRUE(judge->Text6->toPlainText().isEmpty());
}

// ----- when the link breaks ------------------------------------------------------------------

TEST_F(JudgeWindowTest, RelayClosingLeavesTheJudgeListeningOnItsLocalPort)
{
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    // When the relay closes, the judge falls back to listening on its raised local port 8003.
    relay->link.close();
    ASSERT_TRUE(waitFor([&] { return judge->Winsock1->state() == TcpLink::State::Listening; }));
    EXPECT_EQ(judge->Winsock1->localPort(), 8003);
}

TEST_F(JudgeWindowTest, ListeningJudgeLetsOnlyItsRelayBackIn)
{
    ASSERT_TRUE(connectJudge());
    ASSERT_TRUE(greetAndNumber());
    relay->link.close();
    ASSERT_TRUE(waitFor([&] { return judge->Winsock1->state() == TcpLink::State::Listening; }));

    // Another host on the network finds the judge listening: turned away.
    TcpLink stranger;
    QStringList strangerReads;
    QObject::connect(&stranger, &TcpLink::dataArrival, [&](qint64) { strangerReads << stranger.readText(); });
    stranger.connectTo(kLoopback, 8003, 0, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(waitFor([&] { return stranger.state() == TcpLink::State::Closed; }));
    // A pause lets any late bytes to the stranger arrive before checking that there were none.
    settle(100);
    EXPECT_TRUE(strangerReads.isEmpty());
    EXPECT_EQ(judge->Winsock1->state(), TcpLink::State::Listening);
    EXPECT_EQ(judge->windowTitle(), QStringLiteral("评委3号"));

    // Its relay comes back.
    TcpLink back;
    // A caller that gives no source address is let back in, and the status reports the link.
    back.connectTo(kLoopback, 8003);
    ASSERT_TRUE(waitFor([&] { return judge->Winsock1->state() == TcpLink::State::Connected; }));
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("已建立连接了 "));
}

TEST_F(JudgeWindowTest, RegistrationAnswerFromAnotherHostIsIgnored)
{
    relay->udp.close(); // the relay stays silent
    click(judge->Command2);
    UdpLink stranger;
    ASSERT_TRUE(stranger.bind(0, QHostAddress(QStringLiteral("127.0.0.2"))));
    // A stranger's answer of 5 to the judge's registration port 9000 changes no port and starts no
    // retries.
    ASSERT_TRUE(stranger.sendTo(kLoopback, 9000, QStringLiteral("5")));
    settle(200);
    EXPECT_EQ(judge->Text3->text(), QStringLiteral("7000"));
    EXPECT_EQ(judge->Text4->text(), QStringLiteral("8000"));
    EXPECT_FALSE(judge->Timer2->isActive());
}

TEST_F(JudgeWindowTest, RefusedAttemptFallsBackToListeningAndKeepsTrying)
{
    // Nothing listens on 7003.
    QStringList seen;
    // Hooked up before the click, so the label is captured at each connection error. The local
    // port follows it whenever the judge is by then listening.
    QObject::connect(judge->Winsock1, &TcpLink::error, judge.get(), [&] {
        seen << judge->Label1->text();
        if (judge->Winsock1->state() == TcpLink::State::Listening)
            seen << QString::number(judge->Winsock1->localPort());
    });
    click(judge->Command2);
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    // The first refusal shows "错误P" and leaves the judge listening on 8003, while Timer2 keeps
    // retrying.
    EXPECT_EQ(seen.mid(0, 2), (QStringList{QStringLiteral("错误P"), QStringLiteral("8003")}));
    EXPECT_TRUE(judge->Timer2->isActive());

    // The relay appears: the next attempt gets through.
    relay->listener.listen(7003, kLoop);
    // Once the relay listens, a later attempt gets through, again from local port 8003.
    ASSERT_TRUE(waitFor([&] { return relay->link.state() == TcpLink::State::Connected; }));
    EXPECT_EQ(relay->judgePort, 8003);
}

TEST_F(JudgeWindowTest, BusyLocalPortRaisesTheServerPort)
{
    QTcpServer squatter;
    // Holding port 8000 on every IPv4 address keeps the judge from listening there.
    ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, 8000));
    // Emitting the error directly runs the judge's handler without a real refused connect. With
    // 8000 busy, the judge reports the port as busy, raises the server port by one to 7001 and
    // keeps retrying instead of listening.
    emit judge->Winsock1->error(int(QAbstractSocket::ConnectionRefusedError), QString());
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("端口忙请等待。。。 "));
    EXPECT_EQ(judge->Text3->text(), QStringLiteral("7001"));
    EXPECT_TRUE(judge->Timer2->isActive());
    EXPECT_NE(judge->Winsock1->state(), TcpLink::State::Listening);
}

TEST_F(JudgeWindowTest, ListeningJudgeAcceptsAConnection)
{
    // With 8000 free, the same error makes the judge listen on 8000, and an incoming caller is
    // accepted; the UDP link stays closed.
    emit judge->Winsock1->error(int(QAbstractSocket::ConnectionRefusedError), QString());
    ASSERT_EQ(judge->Winsock1->state(), TcpLink::State::Listening);
    ASSERT_EQ(judge->Winsock1->localPort(), 8000);
    TcpLink caller;
    caller.connectTo(kLoopback, 8000);
    ASSERT_TRUE(waitFor([&] { return judge->Winsock1->state() == TcpLink::State::Connected; }));
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("已建立连接了 "));
    EXPECT_EQ(judge->udpsk->state(), UdpLink::State::Closed);
}

TEST_F(JudgeWindowTest, ClosingTheWindowClosesBothSockets)
{
    ASSERT_TRUE(connectJudge());
    // Closing the window closes both sockets at once, as checked right after the call, and the
    // relay then sees its end close.
    judge->close();
    EXPECT_EQ(judge->Winsock1->state(), TcpLink::State::Closed);
    EXPECT_EQ(judge->udpsk->state(), UdpLink::State::Closed);
    EXPECT_TRUE(waitFor([&] { return relay->link.state() == TcpLink::State::Closed; }));
}

// ----- boxes that cannot be used ----------------------------------------------------------

struct BadBoxCase {
    const char* name;
    const char* box;
    QString text;
    QString problem;
};

void PrintTo(const BadBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class JudgeBadBox : public JudgeWindowTest, public ::testing::WithParamInterface<BadBoxCase> {};

TEST_P(JudgeBadBox, SaysWhatIsWrongAndSendsNothing)
{
    const BadBoxCase& c = GetParam();
    // The box is found by its object name, given in the case.
    auto* box = judge->findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    typeInto(box, c.text);
    // Connecting with a bad box shows the problem, registers nothing, opens no UDP link and leaves
    // Command2 enabled.
    click(judge->Command2);
    EXPECT_EQ(judge->Label1->text(), c.problem);
    EXPECT_TRUE(judge->Command2->isEnabled());
    EXPECT_EQ(judge->udpsk->state(), UdpLink::State::Closed);
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->Label1->text(), c.problem) << "the status timer leaves it standing";
    EXPECT_TRUE(relay->registrations.isEmpty());

    // Any edit of the box clears the problem, so the next tick shows the not-connected status.
    typeInto(box, c.text + QStringLiteral("x"));
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(judge->Label1->text(), QStringLiteral("未连接... ")) << "editing the box clears it";
}

// Ports must lie in 1 to 65535, so "abc", 0 and 70000 are all refused for the server port. An
// address box must not be empty, and the server's must also be a valid IP address.
INSTANTIATE_TEST_SUITE_P(Cases, JudgeBadBox,
    ::testing::Values(BadBoxCase{"EmptyServerAddress", "Text2", QString(), QStringLiteral("服务器IP不能为空。")},
        BadBoxCase{"ServerAddressNotAnAddress", "Text2", QStringLiteral("relay"),
            QStringLiteral("服务器IP“relay”不是有效的IP地址。")},
        BadBoxCase{"EmptyOwnAddress", "Text1", QString(), QStringLiteral("本机IP不能为空。")},
        BadBoxCase{"ServerPortLetters", "Text3", QStringLiteral("abc"),
            QStringLiteral("服务器端口“abc”无效，应为1到65535之间的数字。")},
        BadBoxCase{"ServerPortZero", "Text3", QStringLiteral("0"),
            QStringLiteral("服务器端口“0”无效，应为1到65535之间的数字。")},
        BadBoxCase{"ServerPortAboveRange", "Text3", QStringLiteral("70000"),
            QStringLiteral("服务器端口“70000”无效，应为1到65535之间的数字。")},
        BadBoxCase{"LocalPortTooHighForTheAnswer", "Text4", QStringLiteral("65000"),
            QStringLiteral("本地端口“65000”算出的端口66000超出1到65535。")}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
