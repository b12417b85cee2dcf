// The bytes the relay window sends, pinned: to the big screen and to a
// desktop judge, for every operator button and judge message, and a phone's
// taps, which must reach the big screen as the very bytes of a desktop
// judge's vote. Raw peers record every read as it came. Runs in a network
// namespace of its own.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"
#include "hub/phonejudges.h"
#include "hub/relaywindow.h"
#include "tests/hub/netharness.h"
#include "tests/support/rawphone.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;
using link::TcpLink;

namespace {

// Turns hex digit pairs into the bytes they spell, two digits to a byte, so expected wire bytes
// can be written out exactly; "ab" gives the single byte 0xab.
QByteArray gbk(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The big screen, raw: every read kept as bytes.
struct RawScreen {
    link::SocketArray sock;
    QList<QByteArray> reads;
    RawScreen()
    {
        // A peer goes into the highest closed slot. A result of 0 counts as none and a new slot is
        // added, so slot 0, the listener, is never reused. The greeting goes out only if the
        // accept succeeds.
        QObject::connect(&sock, &link::SocketArray::connectionRequest, [this](int, int id) {
            const int i = sock.highestClosed() != 0 ? sock.highestClosed() : sock.add();
            if (sock[i].accept(id))
                sock[i].send(ContestLink::linkGreeting());
        });
        QObject::connect(&sock, &link::SocketArray::dataArrival, [this](int i, qint64) {
            const QByteArray read = sock[i].read();
            if (!read.isEmpty())
                reads << read;
        });
        sock[0].listen(ContestLink::kBigScreenPort, QHostAddress(QHostAddress::LocalHost));
    }
};

// A desktop judge, raw: registers, greets, and keeps every read as bytes.
struct RawDesk {
    link::UdpLink udp;
    TcpLink tcp;
    QByteArray answer;
    QList<QByteArray> reads;
    // Runs in a fixed order: bind UDP 9000, send the loopback address to 6999, wait for the
    // answer, close UDP, then connect TCP to 7000 plus the answer, so "1" gives 7001. A read of
    // exactly "fhbk" is echoed back. Returns false if the bind fails or no answer comes, and true
    // once two reads are in.
    bool join()
    {
        QObject::connect(&udp, &link::UdpLink::dataArrival, [this](qint64) { answer = udp.read(); });
        if (!udp.bind(9000, QHostAddress(QHostAddress::LocalHost)))
            return false;
        udp.sendTo(kLoopback, 6999, kLoopback);
        if (!waitFor([&] { return !answer.isEmpty(); }))
            return false;
        udp.close();
        QObject::connect(&tcp, &TcpLink::dataArrival, [this](qint64) {
            const QByteArray read = tcp.read();
            reads << read;
            if (read == "fhbk")
                tcp.sendBytes("fhbk");
        });
        tcp.connectTo(kLoopback, quint16(7000 + answer.toInt()));
        return waitFor([&] { return reads.size() >= 2; });
    }
};

struct Wire {
    RawScreen screen;
    hub::RelayWindow relay;
    RawDesk desk;
    RawPhone phone{QStringLiteral("127.0.0.2")};
};
// Lets captureless lambdas reach the live Wire. It is cleared before that Wire is destroyed.
Wire* wire = nullptr;

struct WireCase {
    const char* name;
    std::function<void(Wire&)> act;
    QList<QByteArray> screen; // reads of the big screen, in order
    QList<QByteArray> desk;   // reads of the desktop judge
    QStringList phone;        // texts relayed to the phone
};
void PrintTo(const WireCase& c, std::ostream* os)
{
    *os << c.name;
}

// One Wire serves all cases: the setup links screen, desk and phone once, and each case only
// clears the reads before acting.
class RelayWire : public ::testing::TestWithParam<WireCase> {
protected:
    static void SetUpTestSuite()
    {
        s_wire = std::make_unique<Wire>();
        wire = s_wire.get();
        wire->relay.load();
        useLoopback(wire->relay);
        wire->relay.show();
        click(wire->relay.connectScreenButton);
        // The phone joins at /j/<code>/ws with the relay's current code and must get seat 2, with
        // the desk holding slot 1.
        ASSERT_TRUE(waitFor([] { return wire->screen.reads.contains("ljcg"); }));
        ASSERT_TRUE(wire->desk.join());
        ASSERT_TRUE(wire->phone.open(wire->relay.phoneJudges->port(),
            "/j/" + wire->relay.phoneJudges->seats().code().toLatin1() + "/ws"));
        ASSERT_EQ(wire->phone.waitSeat(), 2);
    }
    static void TearDownTestSuite()
    {
        wire = nullptr;
        s_wire.reset();
    }
    static std::unique_ptr<Wire> s_wire;
};
std::unique_ptr<Wire> RelayWire::s_wire;

// Uses its own Wire, so the first handshake bytes are seen before any case clears them.
TEST(RelayWireGreeting, RegistrationAndGreetingsAreTheProtocolsBytes)
{
    Wire w;
    wire = &w;
    w.relay.load();
    useLoopback(w.relay);
    click(w.relay.connectScreenButton);
    ASSERT_TRUE(waitFor([&] { return w.screen.reads.size() >= 1; }));
    EXPECT_EQ(w.screen.reads, QList<QByteArray>{"ljcg"}) << "the relay answers the big screen's greeting";
    ASSERT_TRUE(w.desk.join());
    EXPECT_EQ(w.desk.answer, "1");
    EXPECT_EQ(w.desk.reads, (QList<QByteArray>{"fhbk", "@#@pwhm1"}));
    wire = nullptr;
}

// Reads must match exactly, both in number and in how they are split. The waits end once enough
// reads are in and their results go unchecked, so a shortfall shows up as a mismatch below. Only
// phone messages after phoneFrom of type "text" are compared, by their "s" value.
TEST_P(RelayWire, SendsExactlyTheseBytes)
{
    const WireCase& c = GetParam();
    ASSERT_TRUE(s_wire);
    Wire& w = *s_wire;
    w.screen.reads.clear();
    w.desk.reads.clear();
    const qsizetype phoneFrom = w.phone.messages.size();
    c.act(w);
    waitFor([&] { return w.screen.reads.size() >= c.screen.size() && w.desk.reads.size() >= c.desk.size(); });
    if (!c.phone.isEmpty())
        w.phone.waitMessage(QStringLiteral("text"), phoneFrom);
    settle(150); // nothing more comes
    EXPECT_EQ(w.screen.reads, c.screen);
    EXPECT_EQ(w.desk.reads, c.desk);
    QStringList relayed;
    for (qsizetype i = phoneFrom; i < w.phone.messages.size(); ++i)
        if (w.phone.messages[i].value(QStringLiteral("t")).toString() == QStringLiteral("text"))
            relayed << w.phone.messages[i].value(QStringLiteral("s")).toString();
    EXPECT_EQ(relayed, c.phone);
}

void withBox(Wire& w, const QString& text, QPushButton* button)
{
    w.relay.scoreListBox->setPlainText(text);
    click(button);
}

void fromDesk(Wire& w, const QByteArray& message)
{
    w.desk.tcp.sendBytes(message);
}

void tap(Wire& w, bool agree)
{
    w.phone.vote(agree, 1);
}

// A vote reaches the big screen with the number of the slot it came from, not the one in the
// message: "@#agreed2" from the desk in slot 1 gives "@#toupy1". Each line of the score box is its
// own read, and its empty line goes out as "#>>#".
INSTANTIATE_TEST_SUITE_P(Messages, RelayWire,
    ::testing::Values(
        WireCase{"SpeakerName", [](Wire& w) { withBox(w, QStringLiteral("张三"), w.relay.sendNameButton); },
            {"#rennam" + gbk("d5c5c8fd")}, {}, {}},
        WireCase{"ScoreList",
            [](Wire& w) { withBox(w, QStringLiteral("成绩列表\n1号 90\n\n2号 85"), w.relay.sendScoreListButton); },
            {"#list1c", gbk("b3c9bca8c1d0b1ed"), gbk("31bac5203930"), "#>>#", gbk("32bac5203835")}, {}, {}},
        WireCase{"Announce", [](Wire& w) { click(w.relay.announceButton); }, {"#gbxycj"}, {}, {}},
        WireCase{"Wipe", [](Wire& w) { click(w.relay.wipeScreenButton); }, {"#huanyuan"}, {}, {}},
        WireCase{"LoadScores", [](Wire& w) { click(w.relay.loadScoresButton); }, {"#gbcj"}, {}, {}},
        WireCase{"DesktopAgrees", [](Wire& w) { fromDesk(w, "@#agreed1"); }, {"@#toupy1"}, {}, {}},
        WireCase{"DesktopOpposes", [](Wire& w) { fromDesk(w, "@#unagreed1"); }, {"@#toupn1"}, {}, {}},
        WireCase{"DesktopVoteCarriesItsSlotsNumber", [](Wire& w) { fromDesk(w, "@#agreed2"); }, {"@#toupy1"}, {}, {}},
        WireCase{"PhoneAgrees", [](Wire& w) { tap(w, true); }, {"@#toupy2"}, {}, {}},
        WireCase{"PhoneOpposes", [](Wire& w) { tap(w, false); }, {"@#toupn2"}, {}, {}},
        WireCase{"TextBackToItsJudge",
            [](Wire& w) {
                // With sharing off, the text returns to the desk only. With it on, the phone also
                // gets it as text.
                w.relay.shareTextsCheck->setChecked(false);
                fromDesk(w, gbk("32bac5c6c0ceafa3ba3935"));
            },
            {}, {gbk("32bac5c6c0ceafa3ba3935")}, {}},
        WireCase{"SharedTextToEveryJudge",
            [](Wire& w) {
                w.relay.shareTextsCheck->setChecked(true);
                fromDesk(w, gbk("32bac5c6c0ceafa3ba3935"));
            },
            {}, {gbk("32bac5c6c0ceafa3ba3935")}, {QStringLiteral("2号评委：95")}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
