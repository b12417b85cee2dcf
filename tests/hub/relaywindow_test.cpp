// The relay window on its own, against scripted judges and a scripted big
// screen on loopback.

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "common/store/settingsstore.h"
#include "hub/relaywindow.h"
#include "tests/hub/netharness.h"
#include "tests/support/datagramflood.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;
using link::TcpLink;
using link::UdpLink;
using hub::ScreenRedial;

namespace {

// Drives the hub's relay window through its real widgets and sockets on loopback, with scripted
// judges that register, join, vote and send text, and a scripted big screen that answers the
// relay's dial. The fixture builds a fresh, unloaded window for each test. load() starts it,
// applies useLoopback and shows it. linkScreen() clicks connect and waits for both ends to agree
// the link is up. Tests act on widgets by pointer or object name, then use waitFor or settle so
// the event loop can deliver datagrams, TCP reads and timer ticks before asserting. The
// expectations pin the port arithmetic, the 99-judge limit, redial backoff, settings kept across
// restarts and fairness under floods.
const QHostAddress kLoop(QHostAddress::LocalHost);

class RelayWindowTest : public ::testing::Test {
protected:
    // Every test starts from a window that has not been loaded, so a test can check defaults
    // before load() as well as the state after it.
    void SetUp() override { relay = std::make_unique<hub::RelayWindow>(); }
    // Tests that check raw defaults, such as TimersAndLoad, call relay->load() directly and skip
    // the loopback setup and show() done here.
    void load()
    {
        relay->load();
        useLoopback(*relay);
        relay->show();
    }
    // The scripted screen is created only when the test has not already made one, so a test can
    // attach its own observer first, as the greeting test does. The result needs both sides: the
    // screen has answered at least one greeting, and the relay's link reports Connected. Whatever
    // waitFor reports is passed back unchanged.
    bool linkScreen()
    {
        if (!screen)
            screen = std::make_unique<ScriptedScreen>();
        click(relay->connectScreenButton);
        return waitFor([&] {
            return screen->greetingsAnswered > 0 && relay->screenLink->state() == TcpLink::State::Connected;
        });
    }

    // Destroyed in this order: judges, relay, screen.
    std::unique_ptr<ScriptedScreen> screen;
    std::unique_ptr<hub::RelayWindow> relay;
};

// ----- controls as the window opens -------------------------------------------------------

class RelayControl : public ::testing::TestWithParam<ControlCase> {};

// Builds a bare window with no load() and checks one named control's initial caption or text
// against the case; the extra flags some cases carry are passed through to expectControl.
TEST_P(RelayControl, OpensWithItsCaptionOrText)
{
    hub::RelayWindow form;
    form.show();
    expectControl(form, GetParam());
}

// Each test is named after its control, so a failure names the widget. screenStateLabel starts as
// eighteen dots and statusLine starts empty.
INSTANTIATE_TEST_SUITE_P(Controls, RelayControl,
    ::testing::Values(ControlCase{"screenAddressCaption", QStringLiteral("大屏幕IP：")},
        ControlCase{"screenAddressBox", QStringLiteral("192.168.1.3")},
        ControlCase{"connectScreenButton", QStringLiteral("连接大屏幕")},
        ControlCase{"disconnectScreenButton", QStringLiteral("断开"), true, false},
        ControlCase{"screenStateLabel", QString(18, u'.')},
        ControlCase{"judgeAddressBox", QStringLiteral("192.168.0.1")},
        ControlCase{"serverPortBox", QStringLiteral("7000")},
        ControlCase{"localPortBox", QStringLiteral("8000")},
        ControlCase{"registrationCountBox", QStringLiteral("0"), false},
        ControlCase{"relayedTextBox", QStringLiteral("Text3")},
        ControlCase{"broadcastSlotBox", QStringLiteral("1"), false},
        ControlCase{"shareTextsCheck", QStringLiteral("信息共享")},
        ControlCase{"scoreListBox", QStringLiteral("成绩列表\n")},
        ControlCase{"judgeErrorLabel", QStringLiteral("---")},
        ControlCase{"disconnectAllButton", QStringLiteral("断开所有链接")},
        ControlCase{"loadScoresButton", QStringLiteral("加载成绩列表文件")},
        ControlCase{"copyJudgeLinesButton", QStringLiteral("=>")},
        ControlCase{"announceButton", QStringLiteral("公布成绩列表")},
        ControlCase{"wipeScreenButton", QStringLiteral("清屏")},
        ControlCase{"sendScoreListButton", QStringLiteral("发送到大屏幕成绩列表")},
        ControlCase{"sendNameButton", QStringLiteral("发送选手人名")},
        ControlCase{"exitButton", QStringLiteral("退出")},
        ControlCase{"statusLine", QString()}),
    [](const auto& p) { return std::string(p.param.name); });

// Before load() the intervals are already fixed: 500 ms for status, 800 ms for the screen dial,
// and 10 ms for broadcast and the score list. No timer runs yet, and the registration socket is
// Closed.
TEST_F(RelayWindowTest, TimersAndLoad)
{
    EXPECT_FALSE(relay->shareTextsCheck->isChecked());
    EXPECT_EQ(relay->linkStatusTimer->interval(), 500);
    EXPECT_EQ(relay->screenDialTimer->interval(), 800);
    EXPECT_EQ(relay->broadcastTimer->interval(), 10);
    EXPECT_EQ(relay->scoreListTimer->interval(), 10);
    for (QTimer* t : {relay->linkStatusTimer, relay->screenDialTimer, relay->broadcastTimer, relay->scoreListTimer})
        EXPECT_FALSE(t->isActive());
    EXPECT_EQ(relay->registrationLink->state(), UdpLink::State::Closed);

    // After load() the title carries the local address and the status timer runs, while the dial
    // timer stays idle. Registration listens on 6999, which is the default server port 7000 minus
    // one.
    relay->load();
    EXPECT_EQ(relay->windowTitle(), QStringLiteral("服务器    本机IP:") + link::localAddress());
    EXPECT_EQ(relay->screenStateLabel->text(), QStringLiteral("未建立连接."));
    EXPECT_TRUE(relay->linkStatusTimer->isActive());
    EXPECT_FALSE(relay->screenDialTimer->isActive());
    EXPECT_EQ(relay->registrationLink->state(), UdpLink::State::Open);
    EXPECT_EQ(relay->registrationLink->localPort(), 6999);
    EXPECT_EQ(relay->dialAttempts(), 0);
    // Slot 0 of judgeLinks is the judge listener. It stays Closed until the first registration
    // opens it.
    EXPECT_EQ((*relay->judgeLinks)[0].state(), TcpLink::State::Closed)
        << "judges are listened for after a registration";
}

// ----- registration -----------------------------------------------------------------------

TEST_F(RelayWindowTest, RegistrationIsCountedAnsweredAndMovesTheJudgeListener)
{
    load();
    ScriptedJudge first;
    // registerWith returns the number the relay answered with. The address the judge reported is
    // shown in judgeAddressBox, and the count goes to 1.
    EXPECT_EQ(first.registerWith(QStringLiteral("127.0.0.9")), 1);
    EXPECT_EQ(relay->judgeAddressBox->text(), QStringLiteral("127.0.0.9"));
    EXPECT_EQ(relay->registrationCountBox->text(), QStringLiteral("1"));
    // After registration n the listener in slot 0 moves to 7000 + n: 7001 for the first judge and
    // 7002 for the second.
    EXPECT_EQ((*relay->judgeLinks)[0].state(), TcpLink::State::Listening);
    EXPECT_EQ((*relay->judgeLinks)[0].localPort(), 7001);

    ScriptedJudge second;
    EXPECT_EQ(second.registerWith(), 2);
    EXPECT_EQ((*relay->judgeLinks)[0].localPort(), 7002);
    EXPECT_EQ(relay->registrationCountBox->text(), QStringLiteral("2"));
}

TEST_F(RelayWindowTest, EmptyRegistrationIsIgnored)
{
    load();
    UdpLink probe;
    ASSERT_TRUE(probe.bind(0, kLoop));
    // An empty datagram must not be counted or answered and must leave the listener Closed. settle
    // gives the relay time to read it before the asserts run.
    ASSERT_TRUE(probe.sendBytesTo(kLoopback, 6999, QByteArray()));
    settle(200);
    EXPECT_EQ(relay->relay().registrations(), 0);
    EXPECT_EQ(relay->registrationCountBox->text(), QStringLiteral("0"));
    EXPECT_EQ((*relay->judgeLinks)[0].state(), TcpLink::State::Closed);
}

TEST_F(RelayWindowTest, AnswerGoesToTheLocalPortBoxPlusThousand)
{
    load();
    // The answer goes to localPortBox plus 1000: typing 8100 makes the relay reply to 9100, and
    // the judge listening there receives number 1.
    typeInto(relay->localPortBox, QStringLiteral("8100"));
    ScriptedJudge judge;
    EXPECT_EQ(judge.registerWith(kLoopback, 9100), 1);
}

TEST_F(RelayWindowTest, RegistrationPortFollowsTheServerPortBox)
{
    load();
    typeInto(relay->serverPortBox, QStringLiteral("7100"));
    // Return in serverPortBox rebinds the registration socket to the new value minus one, so 7100
    // gives 7099. A valid value leaves statusLine empty.
    QTest::keyClick(relay->serverPortBox, Qt::Key_Return);
    EXPECT_EQ(relay->registrationLink->localPort(), 7099);
    EXPECT_TRUE(relay->statusLine->text().isEmpty());
}

// ----- boxes that cannot be used ----------------------------------------------------------

enum class Use { ConnectScreen, LeaveServerPort, Registration };

// One unusable box value: the QLineEdit's object name, the text typed into it, the action that
// triggers the check, and the exact message statusLine must show.
struct BadBoxCase {
    const char* name;
    const char* box;
    QString text;
    Use use;
    QString problem;
};

// Prints only the case name, so gtest failure output does not dump the struct's raw bytes.
void PrintTo(const BadBoxCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelayBadBox : public RelayWindowTest, public ::testing::WithParamInterface<BadBoxCase> {};

TEST_P(RelayBadBox, SaysWhatIsWrongAndChangesNothing)
{
    const BadBoxCase& c = GetParam();
    load();
    // Boxes are looked up by object name, so a renamed widget fails at the ASSERT instead of being
    // skipped silently.
    auto* box = relay->findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    typeInto(box, c.text);
    switch (c.use) {
    case Use::ConnectScreen:
        // A bad screen address must leave the connect button enabled and must never start the dial
        // timer.
        click(relay->connectScreenButton);
        EXPECT_TRUE(relay->connectScreenButton->isEnabled());
        EXPECT_FALSE(relay->screenDialTimer->isActive());
        break;
    case Use::LeaveServerPort:
        // A bad server port leaves the registration socket open on the 6999 it already had.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(relay->registrationLink->localPort(), 6999) << "the registration socket stays where it was";
        EXPECT_EQ(relay->registrationLink->state(), UdpLink::State::Open);
        break;
    case Use::Registration: {
        ScriptedJudge judge;
        // The judge listens on 9000, the port the default local box would give. With the box bad,
        // the relay sends no answer and records no registration, and the listener stays Closed.
        EXPECT_EQ(judge.registerWith(kLoopback, 9000, 300), 0) << "no answer";
        EXPECT_EQ(relay->relay().registrations(), 0);
        EXPECT_EQ((*relay->judgeLinks)[0].state(), TcpLink::State::Closed);
        break;
    }
    }
    EXPECT_EQ(relay->statusLine->text(), c.problem);
    // Putting it right clears the line.
    typeInto(box, QStringLiteral("1234"));
    EXPECT_TRUE(relay->statusLine->text().isEmpty());
}

// The derived ports decide some of these cases. "1" is a valid number, but 1 - 1 = 0 falls outside
// 1..65535. "65000" is a valid port, but 65000 + 1000 = 66000 is too high. "65537" and "abc" fail
// the basic number check.
INSTANTIATE_TEST_SUITE_P(Cases, RelayBadBox,
    ::testing::Values(BadBoxCase{"EmptyScreenAddress", "screenAddressBox", QString(), Use::ConnectScreen,
                          QStringLiteral("大屏幕IP不能为空。")},
        BadBoxCase{"ScreenAddressNotAnAddress", "screenAddressBox", QStringLiteral("127.0.1"), Use::ConnectScreen,
            QStringLiteral("大屏幕IP“127.0.1”不是有效的IP地址。")},
        BadBoxCase{"ServerPortLetters", "serverPortBox", QStringLiteral("abc"), Use::LeaveServerPort,
            QStringLiteral("服务器端口“abc”无效，应为1到65535之间的数字。")},
        BadBoxCase{"ServerPortOne", "serverPortBox", QStringLiteral("1"), Use::LeaveServerPort,
            QStringLiteral("服务器端口“1”算出的端口0超出1到65535。")},
        BadBoxCase{"ServerPortAboveRange", "serverPortBox", QStringLiteral("65537"), Use::LeaveServerPort,
            QStringLiteral("服务器端口“65537”无效，应为1到65535之间的数字。")},
        BadBoxCase{"LocalPortZero", "localPortBox", QStringLiteral("0"), Use::Registration,
            QStringLiteral("本地端口“0”无效，应为1到65535之间的数字。")},
        BadBoxCase{"LocalPortTooHighForTheAnswer", "localPortBox", QStringLiteral("65000"), Use::Registration,
            QStringLiteral("本地端口“65000”算出的端口66000超出1到65535。")}),
    [](const auto& p) { return std::string(p.param.name); });

// ----- judges' slots ------------------------------------------------------------------------

TEST_F(RelayWindowTest, JudgesGetSlotsInTurnAndAClosedSlotIsTakenAgain)
{
    load();
    auto one = std::make_unique<ScriptedJudge>();
    ScriptedJudge two;
    // Numbers go out in join order, and each joined judge gets a row in both the address list and
    // the state list.
    ASSERT_TRUE(one->join());
    ASSERT_TRUE(two.join());
    EXPECT_EQ(one->number, 1);
    EXPECT_EQ(two.number, 2);
    ASSERT_EQ(relay->judgeAddressList->count(), 2);
    ASSERT_EQ(relay->judgeStateList->count(), 2);
    EXPECT_EQ(relay->judgeAddressList->item(0)->text(), kLoopback);
    EXPECT_EQ(relay->judgeStateList->item(1)->text(), QStringLiteral("2号建立连接成功！"));

    // Dropping judge 1 closes relay slot 1. The state list is refreshed only on the status timer,
    // so the test waits for a tick before reading the rows.
    one.reset();
    ASSERT_TRUE(waitFor([&] { return (*relay->judgeLinks)[1].state() == TcpLink::State::Closed; }));
    QSignalSpy tick(relay->linkStatusTimer, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return tick.count() > 0; }));
    EXPECT_EQ(relay->judgeStateList->item(0)->text(), QStringLiteral("未连接..."));
    EXPECT_EQ(relay->judgeStateList->item(1)->text(), QStringLiteral("2号建立连接成功！"));

    // The lowest closed slot is given again: the third judge gets number 1 and highest() stays 2,
    // while the registration count still rises to 3.
    ScriptedJudge three;
    ASSERT_TRUE(three.join());
    EXPECT_EQ(three.number, 1);
    EXPECT_EQ(relay->judgeLinks->highest(), 2);
    EXPECT_EQ(relay->registrationCountBox->text(), QStringLiteral("3"));
}

TEST_F(RelayWindowTest, NinetyNineJudgesAtMostAndALeavingJudgesNumberIsGivenAgain)
{
    load();
    std::vector<std::unique_ptr<ScriptedJudge>> judges;
    // Fills all 99 slots in order, checking that judge n receives number n.
    for (int n = 1; n <= 99; ++n) {
        judges.push_back(std::make_unique<ScriptedJudge>());
        ASSERT_TRUE(judges.back()->join()) << n;
        ASSERT_EQ(judges.back()->number, n);
    }
    const QString late = QStringLiteral("127.0.0.5");
    ScriptedJudge hundredth(late);
    // The hundredth registration gets no answer. It is still recorded in row 99 of both lists with
    // a refusal, the same text goes to statusLine, and highest() stays 99.
    EXPECT_EQ(hundredth.registerWith(late, 9000, 500), 0) << "no answer";
    ASSERT_EQ(relay->judgeStateList->count(), 100);
    EXPECT_EQ(relay->judgeAddressList->item(99)->text(), late);
    EXPECT_EQ(relay->judgeStateList->item(99)->text(), QStringLiteral("评委已满99位，已拒绝127.0.0.5的登记"));
    EXPECT_EQ(relay->statusLine->text(), QStringLiteral("评委已满99位，已拒绝127.0.0.5的登记"));
    EXPECT_EQ(relay->judgeLinks->highest(), 99);

    // judges[41] holds number 42. Once slot 42 is Closed, a later host takes that number, and row
    // 41 shows the new address.
    judges[41].reset();
    ASSERT_TRUE(waitFor([&] { return (*relay->judgeLinks)[42].state() == TcpLink::State::Closed; }));
    ScriptedJudge later(late);
    ASSERT_TRUE(later.join());
    EXPECT_EQ(later.number, 42);
    EXPECT_EQ(relay->judgeLinks->highest(), 99);
    EXPECT_EQ(relay->judgeAddressList->item(41)->text(), late);
}

TEST_F(RelayWindowTest, OneHostsFloodLocksNoOtherJudgeOut)
{
    load();
    ASSERT_TRUE(floodDatagrams(6999, 60000, "127.0.0.2", "127.0.0.2"));
    settle(200);
    EXPECT_GE(relay->relay().registrations(), 1000) << "the flood got through";
    ScriptedJudge judge(QStringLiteral("127.0.0.3"));
    ASSERT_TRUE(judge.join()) << "registered and greeted on 7000 + n";
    EXPECT_GE(judge.number, 1);
    EXPECT_LE(judge.number, 99);
    EXPECT_EQ(relay->judgeAddressList->item(int(judge.number) - 1)->text(), QStringLiteral("127.0.0.3"));
    EXPECT_LE(relay->judgeLinks->highest(), 99);
}

TEST_F(RelayWindowTest, NonAddressRegistrationsAreIgnored)
{
    load();
    const QString shown = relay->judgeAddressBox->text();
    ASSERT_TRUE(floodDatagrams(6999, 500)); // "0", "1", …
    UdpLink probe;
    ASSERT_TRUE(probe.bind(0, kLoop));
    // None of these strings is a complete IPv4 address: a word, three octets, five octets and
    // non-Latin text. With the numeric flood, they must produce no count, leave judgeAddressBox
    // unchanged and keep the listener Closed.
    for (const char* junk : {"x", "127.0.0", "评委", "1.2.3.4.5"})
        ASSERT_TRUE(probe.sendTo(kLoopback, 6999, QString::fromUtf8(junk)));
    settle(200);
    EXPECT_EQ(relay->relay().registrations(), 0);
    EXPECT_EQ(relay->judgeAddressBox->text(), shown);
    EXPECT_EQ((*relay->judgeLinks)[0].state(), TcpLink::State::Closed);
}

TEST_F(RelayWindowTest, OnlyTheHostThatRegisteredTakesItsNumber)
{
    load();
    const QString host = QStringLiteral("127.0.0.3");
    const QString other = QStringLiteral("127.0.0.2");
    ScriptedJudge judge(host);
    // A number is bound to the host that registered it.
    ASSERT_EQ(judge.registerWith(host), 1);
    EXPECT_EQ(relay->judgeAddressList->item(0)->text(), host);

    // Someone else gets to 7001 first and is turned away.
    ScriptedJudge squatter(other);
    squatter.tcp.connectTo(kLoopback, 7001, 0, QHostAddress(other));
    ASSERT_TRUE(
        waitFor([&] { return relay->statusLine->text() == QStringLiteral("已拒绝127.0.0.2冒用1号评委的连接"); }));
    ASSERT_TRUE(waitFor([&] { return squatter.tcp.state() == TcpLink::State::Closed; }));
    // The impostor is closed without being sent anything, and relay slot 1 never becomes a live
    // judge link.
    EXPECT_TRUE(squatter.reads.isEmpty());
    EXPECT_EQ((*relay->judgeLinks)[1].state(), TcpLink::State::Closed);

    judge.tcp.connectTo(kLoopback, 7001, 0, QHostAddress(host));
    // The registered host can still connect afterwards and receives the same two opening lines any
    // joined judge reads.
    ASSERT_TRUE(waitFor([&] { return judge.reads.size() >= 2; }));
    EXPECT_EQ(judge.reads, (QStringList{QStringLiteral("fhbk"), QStringLiteral("@#@pwhm1")}));
    EXPECT_EQ(relay->judgeAddressList->item(0)->text(), host);
}

TEST_F(RelayWindowTest, SharedTextSkipsAClosedSlot)
{
    load();
    auto judges = std::vector<std::unique_ptr<ScriptedJudge>>();
    for (int i = 0; i < 3; ++i) {
        judges.push_back(std::make_unique<ScriptedJudge>());
        ASSERT_TRUE(judges.back()->join());
    }
    // Judge 2 leaves, so slot 2 is Closed before sharing is switched on.
    judges[1].reset();
    ASSERT_TRUE(waitFor([&] { return (*relay->judgeLinks)[2].state() == TcpLink::State::Closed; }));
    relay->shareTextsCheck->setChecked(true);
    // With sharing on, judge 3's text goes to every open slot, the sender included, and closed
    // slot 2 is skipped. Each open judge then holds its two opening lines plus the text.
    // broadcastSlotBox ends at 1, and the text appears in the sender's state row.
    judges[2]->tcp.send(QStringLiteral("3号评委：88"));
    ASSERT_TRUE(waitFor([&] { return judges[0]->reads.size() == 3 && judges[2]->reads.size() == 3; }));
    EXPECT_EQ(judges[0]->reads.last(), QStringLiteral("3号评委：88"));
    EXPECT_EQ(judges[2]->reads.last(), QStringLiteral("3号评委：88"));
    EXPECT_EQ(relay->broadcastSlotBox->text(), QStringLiteral("1"));
    EXPECT_EQ(relay->judgeStateList->item(2)->text(), QStringLiteral("3号评委：88"));
}

// ----- the judge table ----------------------------------------------------------------------

QString cell(const hub::RelayWindow& relay, int number, int column)
{
    // Rows are judge number minus one. A missing item reads as an empty string, so the asserts
    // compare text instead of dereferencing null.
    const QTableWidgetItem* item = relay.judgeTable->item(number - 1, column);
    return item ? item->text() : QString();
}

TEST_F(RelayWindowTest, JudgeTableFollowsEachJudgeAndDropsTheOneChosen)
{
    load();
    ASSERT_TRUE(linkScreen());
    EXPECT_EQ(relay->judgeTable->rowCount(), 0);
    std::vector<std::unique_ptr<ScriptedJudge>> judges;
    for (const char* host : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        judges.push_back(std::make_unique<ScriptedJudge>(QString::fromLatin1(host)));
        ASSERT_TRUE(judges.back()->join());
    }
    // Columns as checked here: 0 is the number, 1 the address, 2 the connect time (later the
    // not-connected text), 3 the last text, 4 the vote, 5 the vote time and 6 the vote count.
    ASSERT_EQ(relay->judgeTable->rowCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(cell(*relay, n, 0), QString::number(n));
        EXPECT_EQ(cell(*relay, n, 1), QStringLiteral("127.0.0.%1").arg(n + 1));
        EXPECT_TRUE(QTime::fromString(cell(*relay, n, 2), QStringLiteral("HH:mm:ss")).isValid()) << n;
        EXPECT_EQ(cell(*relay, n, 6), QStringLiteral("0"));
    }

    // As things happen, not at the next tick.
    judges[1]->tcp.send(ContestLink::agree(QStringLiteral("2")));
    // Waiting until the screen has read the vote means the relay has handled it. The count column
    // for judge 2 goes 0 → 1 → 2 as it agrees and then opposes, and the vote cell follows the
    // latest one.
    ASSERT_TRUE(screen->waitForRead(QStringLiteral("@#toupy2")));
    EXPECT_EQ(cell(*relay, 2, 4), QStringLiteral("赞成"));
    EXPECT_TRUE(QTime::fromString(cell(*relay, 2, 5), QStringLiteral("HH:mm:ss")).isValid());
    EXPECT_EQ(cell(*relay, 2, 6), QStringLiteral("1"));
    judges[1]->tcp.send(ContestLink::oppose(QStringLiteral("2")));
    ASSERT_TRUE(screen->waitForRead(QStringLiteral("@#toupn2")));
    EXPECT_EQ(cell(*relay, 2, 4), QStringLiteral("反对"));
    EXPECT_EQ(cell(*relay, 2, 6), QStringLiteral("2"));
    judges[2]->tcp.send(QStringLiteral("3号评委：95"));
    ASSERT_TRUE(waitFor([&] { return judges[2]->reads.size() >= 3; }));
    // The text cell ends with the judge's text after a space, so the check only fixes the ending.
    EXPECT_TRUE(cell(*relay, 3, 3).endsWith(QStringLiteral(" 3号评委：95"))) << cell(*relay, 3, 3).toStdString();
    // Judge 1 never voted, so its vote cell stays empty.
    EXPECT_EQ(cell(*relay, 1, 4), QString());

    // The operator drops judge 2 only.
    relay->judgeTable->selectRow(1);
    click(relay->disconnectJudgeButton);
    // Only slot 2 closes, and it closes at once. Its time cell shows not connected while the count
    // stays, judges 1 and 3 stay Connected, and the roster marks number 2 Free so it can be given
    // again.
    EXPECT_EQ((*relay->judgeLinks)[2].state(), TcpLink::State::Closed);
    EXPECT_EQ(cell(*relay, 2, 2), QStringLiteral("未连接"));
    EXPECT_EQ(cell(*relay, 2, 6), QStringLiteral("2")) << "what it did stays in view";
    EXPECT_TRUE(waitFor([&] { return judges[1]->tcp.state() == TcpLink::State::Closed; }));
    EXPECT_EQ((*relay->judgeLinks)[1].state(), TcpLink::State::Connected);
    EXPECT_EQ((*relay->judgeLinks)[3].state(), TcpLink::State::Connected);
    EXPECT_EQ(relay->relay().roster().hold(2), hub::JudgeRoster::Hold::Free);

    // A judge that leaves by itself shows so at once.
    judges[0].reset();
    ASSERT_TRUE(waitFor([&] { return cell(*relay, 1, 2) == QStringLiteral("未连接"); }, 2000));
}

// ----- the big screen ---------------------------------------------------------------------

TEST_F(RelayWindowTest, DialsTheBigScreenFromTenThousandPlusAttemptsUntilLinked)
{
    load();
    // Clicking connect disables the button and starts the dial timer. With no screen listening,
    // attempts keep counting.
    click(relay->connectScreenButton);
    EXPECT_FALSE(relay->connectScreenButton->isEnabled());
    EXPECT_TRUE(relay->screenDialTimer->isActive());
    // Nobody listens yet: attempts go on.
    ASSERT_TRUE(waitFor([&] { return relay->dialAttempts() >= 2; }));
    EXPECT_NE(relay->screenLink->state(), TcpLink::State::Connected);

    screen = std::make_unique<ScriptedScreen>();
    ASSERT_TRUE(screen->listening());
    ASSERT_TRUE(screen->waitForRead(QStringLiteral("ljcg")));
    // The link's local port comes from relayDialPort for the zero-based index of the attempt that
    // succeeded, dialAttempts() - 1.
    EXPECT_EQ(relay->screenLink->localPort(), ContestLink::relayDialPort(relay->dialAttempts() - 1));
    EXPECT_GE(relay->dialAttempts(), 2);
    ASSERT_TRUE(waitFor([&] { return relay->disconnectScreenButton->isEnabled(); }));
    EXPECT_FALSE(relay->connectScreenButton->isEnabled());
    EXPECT_FALSE(relay->screenDialTimer->isActive());
    // The screen label is refreshed only on the status timer, so the check waits for a tick.
    QSignalSpy tick(relay->linkStatusTimer, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return tick.count() > 0; }));
    EXPECT_EQ(relay->screenStateLabel->text(), QStringLiteral("大屏幕已连接！"));

    // Disconnect closes the link at once and swaps the buttons back. The label catches up on a
    // later tick.
    click(relay->disconnectScreenButton);
    EXPECT_EQ(relay->screenLink->state(), TcpLink::State::Closed);
    EXPECT_TRUE(relay->connectScreenButton->isEnabled());
    EXPECT_FALSE(relay->disconnectScreenButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return tick.count() > 1; }));
    EXPECT_EQ(relay->screenStateLabel->text(), QStringLiteral("大屏幕未连接..."));
}

TEST_F(RelayWindowTest, RedialsABigScreenThatWentAwayUntilTheOperatorDisconnects)
{
    load();
    ASSERT_TRUE(linkScreen());
    // The wait doubles: the first is 0.8 s, the dial timer's base interval, and after one failed
    // redial it is 1.6 s, which the timer's interval then shows.
    const QString firstWait = QStringLiteral("大屏幕连接已断开，0.8秒后自动重连");
    const QString secondWait = QStringLiteral("大屏幕连接已断开，已自动重连1次未成功，1.6秒后再试");

    screen.reset(); // the contest window is gone
    ASSERT_TRUE(waitFor([&] { return relay->statusLine->text() == firstWait; }));
    EXPECT_TRUE(relay->screenRedial().active());
    EXPECT_TRUE(relay->disconnectScreenButton->isEnabled()) << "断开 stops it";
    EXPECT_FALSE(relay->connectScreenButton->isEnabled());
    ASSERT_TRUE(waitFor([&] { return relay->statusLine->text() == secondWait; }));
    EXPECT_EQ(relay->screenDialTimer->interval(), 1600);

    // It comes back: linked again without a click.
    screen = std::make_unique<ScriptedScreen>();
    // The pending redial links the returning screen by itself; success clears statusLine, ends the
    // redial and stops the timer.
    ASSERT_TRUE(waitFor(
        [&] { return screen->greetingsAnswered == 1 && relay->screenLink->state() == TcpLink::State::Connected; }));
    EXPECT_TRUE(relay->statusLine->text().isEmpty());
    EXPECT_FALSE(relay->screenRedial().active());
    EXPECT_FALSE(relay->screenDialTimer->isActive());

    // Gone again, and the operator gives up on it.
    screen.reset();
    ASSERT_TRUE(waitFor([&] { return relay->screenRedial().active(); }));
    // Disconnect during a redial ends it. After waiting twice kFirstMs no further attempt is
    // counted, and the window no longer wants the screen.
    click(relay->disconnectScreenButton);
    EXPECT_FALSE(relay->screenRedial().active());
    EXPECT_FALSE(relay->screenDialTimer->isActive());
    EXPECT_TRUE(relay->statusLine->text().isEmpty());
    EXPECT_TRUE(relay->connectScreenButton->isEnabled());
    const int attempts = relay->dialAttempts();
    settle(ScreenRedial::kFirstMs * 2);
    EXPECT_EQ(relay->dialAttempts(), attempts);
    EXPECT_FALSE(relay->screenWanted());
}

TEST_F(RelayWindowTest, AVoteTheBigScreenCannotTakeIsToldToItsJudge)
{
    load();
    ScriptedJudge judge;
    ASSERT_TRUE(judge.join());
    judge.tcp.send(ContestLink::agree(QString::number(judge.number)));
    // With no screen, the vote is answered with a request to vote again; it is the judge's third
    // read, after the two opening lines.
    ASSERT_TRUE(waitFor([&] { return judge.reads.size() == 3; }));
    EXPECT_EQ(judge.reads.last(), QStringLiteral("投票未送达，请重投"));

    ASSERT_TRUE(linkScreen());
    // Once the screen is linked, a vote it receives gets no reply to the judge.
    judge.tcp.send(ContestLink::oppose(QString::number(judge.number)));
    ASSERT_TRUE(screen->waitForRead(QStringLiteral("@#toupn%1").arg(judge.number)));
    settle(100);
    EXPECT_EQ(judge.reads.size(), 3) << "a vote that got through is not answered";
    // ... unless the big screen goes down right after it: nothing says it
    // was taken in.
    screen.reset();
    // Losing the screen right after a delivered vote brings the same re-vote request as a fourth
    // read.
    ASSERT_TRUE(waitFor([&] { return judge.reads.size() == 4; }));
    EXPECT_EQ(judge.reads.last(), QStringLiteral("投票未送达，请重投"));
}

TEST(RelayWindowKept, BoxesAndTheBigScreenLinkAreThereAtTheNextStart)
{
    // One settings folder is shared by three windows in turn, each built on its own SettingsStore,
    // so the values read back come from disk and not from memory.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The screen outlives all three windows, so greetingsAnswered counts dials across the
    // restarts.
    ScriptedScreen screen;
    {
        SettingsStore store(folder.path());
        hub::RelayWindow first(&store);
        first.load();
        first.show();
        EXPECT_EQ(first.screenAddressBox->text(), QStringLiteral("192.168.1.3")) << "nothing kept yet";
        typeInto(first.screenAddressBox, kLoopback);
        typeInto(first.serverPortBox, QStringLiteral("7100"));
        QTest::keyClick(first.serverPortBox, Qt::Key_Return);
        typeInto(first.localPortBox, QStringLiteral("8100"));
        // The first window is destroyed while linked, so the kept state still says the screen is
        // wanted.
        click(first.connectScreenButton);
        ASSERT_TRUE(waitFor([&] { return screen.greetingsAnswered == 1; }));
    } // gone without 断开, as in a crash

    // Started again: a store read afresh, as a new process reads it.
    SettingsStore store(folder.path());
    {
        hub::RelayWindow again(&store);
        again.load();
        again.show();
        EXPECT_EQ(again.screenAddressBox->text(), kLoopback);
        EXPECT_EQ(again.serverPortBox->text(), QStringLiteral("7100"));
        EXPECT_EQ(again.localPortBox->text(), QStringLiteral("8100"));
        EXPECT_EQ(again.registrationLink->localPort(), 7099);
        // The second window shows the kept boxes and rebinds registration to 7099 (7100 - 1). It
        // then dials without a click, which raises the screen's count to 2.
        ASSERT_TRUE(waitFor([&] { return screen.greetingsAnswered == 2; })) << "it dials by itself";
        // A box left unusable is not kept.
        typeInto(again.serverPortBox, QStringLiteral("abc"));
        QTest::keyClick(again.serverPortBox, Qt::Key_Return);
        // An unusable port is not saved, while the disconnect is, so the third window keeps 7100,
        // leaves the dial timer idle and offers connect.
        click(again.disconnectScreenButton);
    }
    SettingsStore later(folder.path());
    hub::RelayWindow third(&later);
    third.load();
    EXPECT_EQ(third.serverPortBox->text(), QStringLiteral("7100"));
    EXPECT_FALSE(third.screenDialTimer->isActive()) << "断开 was the last word";
    EXPECT_TRUE(third.connectScreenButton->isEnabled());
}

TEST_F(RelayWindowTest, GreetingFromTheBigScreenIsShownAndAnswered)
{
    load();
    screen = std::make_unique<ScriptedScreen>();
    // Seen right after the window handled the greeting.
    QStringList shown;
    QObject::connect(
        relay->screenLink, &TcpLink::dataArrival, relay.get(), [&] { shown << relay->screenStateLabel->text(); });
    ASSERT_TRUE(linkScreen());
    // The screen's answer may still be on its way when the link is up.
    EXPECT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{QStringLiteral("大屏幕连接成功。")});
    EXPECT_EQ(screen->reads, QStringList{QStringLiteral("ljcg")});
}

TEST_F(RelayWindowTest, ScoreListWaitsForTheBigScreen)
{
    load();
    relay->scoreListBox->setPlainText(QStringLiteral("成绩列表\n1号 90\n"));
    // scoreListTimer sends the list line by line. With no screen it holds at the first line and
    // keeps running.
    click(relay->sendScoreListButton);
    EXPECT_TRUE(relay->scoreListTimer->isActive());
    settle(100);
    EXPECT_TRUE(relay->scoreListTimer->isActive()) << "waiting at its first line";
    ASSERT_TRUE(linkScreen());
    // Once linked, the list drains and the timer stops. After the greeting reply the screen sees
    // the header, each line and then a closing line.
    ASSERT_TRUE(waitFor([&] { return !relay->scoreListTimer->isActive(); }));
    settle(50);
    EXPECT_EQ(screen->reads,
        (QStringList {
            QStringLiteral("ljcg"), QStringLiteral("成绩列表"), QStringLiteral("1号 90"), QStringLiteral("#>>#") }));
}

TEST_F(RelayWindowTest, OperatorMessagesWithoutTheBigScreenAreDropped)
{
    load();
    // Name, announce, wipe and load clicked with no screen are discarded, not queued: after
    // linking, the screen has read only the greeting reply.
    for (QPushButton* b :
        { relay->sendNameButton, relay->announceButton, relay->wipeScreenButton, relay->loadScoresButton })
        click(b);
    ASSERT_TRUE(linkScreen());
    settle(100);
    EXPECT_EQ(screen->reads, QStringList{QStringLiteral("ljcg")});
}

TEST_F(RelayWindowTest, VotesArrivingTogetherReachTheBigScreenApart)
{
    load();
    ASSERT_TRUE(linkScreen());
    std::vector<std::unique_ptr<ScriptedJudge>> judges;
    for (int i = 0; i < 4; ++i) {
        judges.push_back(std::make_unique<ScriptedJudge>());
        ASSERT_TRUE(judges.back()->join());
    }
    // Four votes sent back to back each reach the screen as a separate line, in sending order,
    // after the greeting reply.
    for (const auto& j : judges)
        j->tcp.send(ContestLink::agree(QString::number(j->number)));
    ASSERT_TRUE(waitFor([&] { return screen->reads.size() >= 5; }));
    settle(100);
    EXPECT_EQ(screen->reads,
        (QStringList{QStringLiteral("ljcg"), QStringLiteral("@#toupy1"), QStringLiteral("@#toupy2"),
            QStringLiteral("@#toupy3"), QStringLiteral("@#toupy4")}));
}

// ----- buttons ------------------------------------------------------------------------------

TEST_F(RelayWindowTest, ArrowCopiesTheJudgesLinesBelowTheScoreList)
{
    // Runs on an unloaded window. The arrow appends an empty line and then each state-list line to
    // the score list, using CRLF separators.
    relay->judgeStateList->addItems({QStringLiteral("1号评委：90"), QStringLiteral("未连接...")});
    click(relay->copyJudgeLinesButton);
    EXPECT_EQ(relay->scoreListText(), QStringLiteral("成绩列表\r\n\r\n1号评委：90\r\n未连接..."));
}

TEST_F(RelayWindowTest, DropAllLinksClosesJudgesAndBigScreenButKeepsListening)
{
    load();
    ASSERT_TRUE(linkScreen());
    ScriptedJudge judge;
    ASSERT_TRUE(judge.join());
    // Drop-all closes every judge slot and the screen link, but slot 0 keeps listening; connect is
    // re-enabled and dialing stops.
    click(relay->disconnectAllButton);
    EXPECT_EQ((*relay->judgeLinks)[1].state(), TcpLink::State::Closed);
    EXPECT_EQ((*relay->judgeLinks)[0].state(), TcpLink::State::Listening);
    EXPECT_EQ(relay->screenLink->state(), TcpLink::State::Closed);
    EXPECT_TRUE(relay->connectScreenButton->isEnabled());
    EXPECT_FALSE(relay->screenDialTimer->isActive());
    EXPECT_TRUE(waitFor([&] { return judge.tcp.state() == TcpLink::State::Closed; }));
}

TEST_F(RelayWindowTest, ExitDropsEveryLinkAndClosesTheWindow)
{
    load();
    ScriptedJudge judge;
    ASSERT_TRUE(judge.join());
    ASSERT_TRUE(relay->isVisible());
    // Exit hides the window and closes the registration socket and judge slot 1, and the judge
    // sees its end close.
    click(relay->exitButton);
    EXPECT_FALSE(relay->isVisible());
    EXPECT_EQ(relay->registrationLink->state(), UdpLink::State::Closed);
    EXPECT_EQ((*relay->judgeLinks)[1].state(), TcpLink::State::Closed);
    EXPECT_TRUE(waitFor([&] { return judge.tcp.state() == TcpLink::State::Closed; }));
}

// ----- a hostile network -----------------------------------------------------------------

TEST_F(RelayWindowTest, RegistrationStillWorksAfterADatagramBurst)
{
    load();
    // A few bursts: whether one leaves the socket deaf depends on how
    // reading and arriving interleave.
    for (int burst = 0; burst < 4; ++burst) {
        // Each round floods 10000 datagrams and then needs a fresh judge to register and join, so
        // a burst that leaves the socket unreadable fails its own round.
        ASSERT_TRUE(floodDatagrams(6999, 10000));
        settle(100);
        ScriptedJudge judge;
        ASSERT_TRUE(judge.join()) << "after burst " << burst;
    }
}

TEST_F(RelayWindowTest, AFloodingJudgeHoldsBackNeitherAnotherJudgeNorTheOperator)
{
    load();
    ASSERT_TRUE(linkScreen());
    ScriptedJudge flooder;
    ScriptedJudge honest;
    ASSERT_TRUE(flooder.join());
    ASSERT_TRUE(honest.join());
    // Two thousand votes, each in a read of its own at the relay.
    for (int i = 0; i < 2000; ++i) {
        flooder.tcp.send(ContestLink::agree(QString::number(flooder.number)));
        // Two event-loop passes per send give the relay a chance to read each vote separately
        // before the next one arrives.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    const qsizetype before = screen->reads.size();
    honest.tcp.send(ContestLink::oppose(QString::number(honest.number)));
    const QString honestVote = QStringLiteral("@#toupn") + QString::number(honest.number);
    ASSERT_TRUE(screen->waitForRead(honestVote, 5000));
    // At most the flooder's one waiting vote (and one on its way) went first.
    EXPECT_LE(screen->reads.indexOf(honestVote, before) - before, 2);

    for (int i = 0; i < 200; ++i) {
        flooder.tcp.send(ContestLink::agree(QString::number(flooder.number)));
        QCoreApplication::processEvents();
    }
    const qsizetype beforeName = screen->reads.size();
    // The speaker's name is taken from scoreListBox when sendNameButton is clicked.
    relay->scoreListBox->setPlainText(QStringLiteral("张三"));
    click(relay->sendNameButton);
    const QString name = ContestLink::speakerName(QStringLiteral("张三"));
    ASSERT_TRUE(screen->waitForRead(name, 5000));
    // At most the flooder's vote on its way and its one waiting vote (cast
    // for this speaker, so it goes before the next one's name) came first.
    EXPECT_LE(screen->reads.indexOf(name, beforeName) - beforeName, 2);
}

TEST_F(RelayWindowTest, SharedTextLongerThanTheBoxShowsIsPassedOnWhole)
{
    load();
    ScriptedJudge speaker;
    ScriptedJudge listener;
    ASSERT_TRUE(speaker.join());
    ASSERT_TRUE(listener.join());
    relay->shareTextsCheck->setChecked(true);
    // 40000 x's plus one final character make 40001 characters, the total the shown suffix
    // reports.
    const QString text = QString(40000, u'x') + QStringLiteral("末");
    speaker.tcp.send(text);
    // The text may reach the listener over several reads, so everything after its two opening
    // lines is joined before comparing.
    const auto received = [](const ScriptedJudge& j) { return j.reads.mid(2).join(QString()); };
    ASSERT_TRUE(waitFor([&] { return received(listener).size() >= text.size(); }, 10000));
    EXPECT_EQ(received(listener), text);
    // The relay shows its start and how long it was, and keeps no more.
    const QString shown = text.left(hub::RelayState::kShownChars) + QStringLiteral("…（共40001字）");
    // The relay's box and the speaker's state row both show only the first kShownChars characters,
    // followed by the total length.
    EXPECT_EQ(relay->relayedTextBox->text(), shown);
    EXPECT_EQ(relay->judgeStateList->item(int(speaker.number) - 1)->text(), shown);
}

} // namespace
