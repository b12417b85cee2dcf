// The socket layer on loopback. Every test here binds the protocol's fixed
// ports, so CTest runs this program alone among those that do. Connections
// come from any free port except where the port itself is checked, so that a
// quick re-run never meets its own closed connections still waiting out.

#include "common/link/contestlink.h"
#include "common/link/netaddress.h"
#include "common/link/pacedsender.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "common/link/udplink.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTcpSocket>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUdpSocket>
#include "tests/support/datagramflood.h"
#include "tests/support/eventwait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace tamsel::link;
using namespace Qt::StringLiterals;

namespace {

using State = TcpLink::State;

// Every listener and bind in the tests uses this IPv4 loopback address, so no test opens a port on
// an outside interface.
const QHostAddress kLoop(QHostAddress::LocalHost);
// The same address as text, for connectTo and sendTo; the tests also expect peerAddress() to give
// back exactly this dotted form.
const QString kLoopText = u"127.0.0.1"_s;

using tamsel::test::settle;
using tamsel::test::waitFor;

// How often the event loop goes to sleep and wakes again in `ms`, with no
// timer of the test's own ticking meanwhile.
int wakeupsOver(int ms)
{
    // One count per aboutToBlock, that is, each time the dispatcher is about to sleep.
    int wakeups = 0;
    // Kept so it can be disconnected before returning; otherwise the lambda would go on writing to
    // the local `wakeups` after it is gone.
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++wakeups; });
    QEventLoop loop;
    // The timer belongs to the nested loop and ends it after `ms`; this timer itself adds a
    // wake-up to every count.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(counting);
    return wakeups;
}

// A big screen: element 0 listens, a request takes the highest closed
// element or a new one and is greeted with "ljcg"; every read is recorded.
struct Screen {
    // Element 0 is the listener; accepted connections live at index 1 and up.
    SocketArray sock;
    QList<QByteArray> reads;
    // The element index of each read, kept in step with `reads`.
    QList<int> readSlots;
    // Index of the element that took the latest connection.
    int accepted = 0;
    int errors = 0;
    // When false, accepted connections get nothing, and a Peer then sends only what the test makes
    // it send.
    bool greet = true;

    explicit Screen(quint16 port = ContestLink::kBigScreenPort)
    {
        QObject::connect(&sock, &SocketArray::connectionRequest, [this](int index, int id) {
            EXPECT_EQ(index, 0);
            // A result of 0 is taken as no closed element to reuse, so a new one is added; a
            // closed one is reused, which keeps the array from growing.
            int i = sock.highestClosed();
            if (i == 0)
                i = sock.add();
            EXPECT_TRUE(sock[i].accept(id));
            accepted = i;
            if (greet)
                sock[i].send(ContestLink::linkGreeting());
        });
        // Each arrival reads everything pending; the announced byte count is ignored here.
        QObject::connect(&sock, &SocketArray::dataArrival, [this](int i, qint64) {
            reads << sock[i].read();
            readSlots << i;
        });
        QObject::connect(&sock, &SocketArray::error, [this](int, int, const QString&) { ++errors; });
        // EXPECT rather than ASSERT, as a constructor cannot return early from the test.
        EXPECT_TRUE(sock[0].listen(port, kLoop));
    }
};

// A connecting peer recording its reads.
struct Peer {
    TcpLink link;
    QList<QByteArray> reads;
    int closedCount = 0;
    int errors = 0;
    bool answerGreeting = true;

    Peer()
    {
        // The Peer answers the Screen's greeting with its own, so that the handshake is complete
        // when the Screen records the answer. The match only works if the greeting arrives alone
        // in its read.
        QObject::connect(&link, &TcpLink::dataArrival, [this](qint64) {
            const QByteArray r = link.read();
            reads << r;
            if (answerGreeting && r == "ljcg")
                link.send(ContestLink::linkGreeting());
        });
        QObject::connect(&link, &TcpLink::closed, [this] { ++closedCount; });
        QObject::connect(&link, &TcpLink::error, [this](int, const QString&) { ++errors; });
    }
};

// Concatenates all reads, so totals can be compared however TCP split the stream.
QByteArray joined(const QList<QByteArray>& reads)
{
    QByteArray all;
    for (const QByteArray& r : reads)
        all += r;
    return all;
}

// ---------------------------------------------------------------------------

TEST(LinkNet, BigScreenAndRelayGreetEachOtherAndCloseCleanly)
{
    Screen screen;
    ASSERT_EQ(screen.sock[0].state(), State::Listening);
    // The default big-screen port shows up as 11000.
    EXPECT_EQ(screen.sock[0].localPort(), 11000);

    Peer relay;
    int relayConnected = 0;
    QObject::connect(&relay.link, &TcpLink::connected, [&] { ++relayConnected; });
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, ContestLink::relayDialPort(0)));
    // The Screen's first read is the relay's answer to the greeting, so both directions have
    // worked by now.
    ASSERT_TRUE(waitFor([&] { return !screen.reads.isEmpty(); }));

    EXPECT_EQ(relayConnected, 1);
    EXPECT_EQ(relay.reads, QList<QByteArray>{"ljcg"});
    EXPECT_EQ(screen.reads, QList<QByteArray>{"ljcg"});
    // No closed element existed, so a new one was added at index 1.
    EXPECT_EQ(screen.accepted, 1);
    EXPECT_EQ(screen.sock.size(), 2);
    TcpLink& slot = screen.sock[1];
    EXPECT_EQ(slot.state(), State::Connected);
    EXPECT_EQ(slot.peerAddress(), kLoopText);
    EXPECT_EQ(slot.remotePort(), 10000);
    EXPECT_EQ(relay.link.localPort(), 10000);
    EXPECT_EQ(relay.link.peerAddress(), kLoopText);
    EXPECT_EQ(relay.link.state(), State::Connected);

    // The big screen closes; the relay hears of it and closes too.
    QObject::connect(&relay.link, &TcpLink::closed, [&] { relay.link.close(); });
    slot.close();
    // A second close on an already closed element must do nothing.
    slot.close();
    // Close takes effect at once, with no event loop in between.
    EXPECT_EQ(slot.state(), State::Closed);
    ASSERT_TRUE(waitFor([&] { return relay.closedCount == 1; }));
    EXPECT_EQ(relay.link.state(), State::Closed);
    // Closing after the peer's close is again harmless.
    relay.link.close();
    EXPECT_EQ(relay.link.state(), State::Closed);
    EXPECT_EQ(relay.errors, 0);
    EXPECT_EQ(screen.errors, 0);
    // The listener is not affected, and the closed slot is there to be taken again.
    EXPECT_EQ(screen.sock[0].state(), State::Listening);
    // The freed element is the highest closed one, so the next request will reuse it.
    EXPECT_EQ(screen.sock.highestClosed(), 1);
    // closeAll closes the listener as well.
    screen.sock.closeAll();
    EXPECT_EQ(screen.sock[0].state(), State::Closed);
}

TEST(LinkNet, PeerClosingRaisesClosedOnceAndOwnCloseRaisesNothing)
{
    Screen screen;
    int screenClosed = 0;
    QObject::connect(&screen.sock, &SocketArray::closed, [&](int) { ++screenClosed; });
    Peer relay;
    // Local port 0 lets the system pick any free port.
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    ASSERT_TRUE(waitFor([&] { return !screen.reads.isEmpty(); }));
    relay.link.close();
    ASSERT_TRUE(waitFor([&] { return screenClosed == 1; }));
    EXPECT_EQ(screen.sock[1].state(), State::Closed);
    // Lets any late events run, so a closed signal wrongly raised on the relay for its own close
    // would be counted.
    settle();
    EXPECT_EQ(relay.closedCount, 0);
    EXPECT_EQ(screenClosed, 1);

    // A new connection takes the closed slot again.
    Peer again;
    ASSERT_TRUE(again.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    // The second answer to a greeting means the new connection has been accepted and greeted.
    ASSERT_TRUE(waitFor([&] { return screen.reads.size() == 2; }));
    // The new connection reuses index 1, so the array stays at two elements.
    EXPECT_EQ(screen.accepted, 1);
    EXPECT_EQ(screen.sock.size(), 2);
}

TEST(LinkNet, ScoreListIsPacedIntoOneReadPerMessage)
{
    Screen screen;
    Peer relay;
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    ASSERT_TRUE(waitFor([&] { return !screen.reads.isEmpty(); }));
    screen.reads.clear();

    PacedSender pacer;
    int finished = 0;
    QObject::connect(&pacer, &PacedSender::finished, [&] { ++finished; });
    // The list gets the "#list1c" header, lines split at CRLF, and an empty line sent as "#>>#".
    const QStringList list = ContestLink::scoreList(u"line 1\r\n\r\nline 3"_s);
    ASSERT_EQ(list, (QStringList{u"#list1c"_s, u"line 1"_s, u"#>>#"_s, u"line 3"_s}));
    pacer.send(&relay.link, list);
    // A Chinese score list right behind it, through the same sender.
    const QStringList chinese = ContestLink::scoreList(u"成绩列表\r\n1号 90\r\n\r\n2号 85\r\n"_s);
    // Queued behind the first list, so its messages must arrive after all four of the first.
    pacer.send(&relay.link, chinese);

    QList<QByteArray> expected;
    for (const QString& m : list + chinese)
        expected << ContestLink::toWire(m);
    const qsizetype bytes = joined(expected).size();
    // The wait is on bytes, not reads, so a wrong split still ends the wait and fails the
    // comparison below.
    ASSERT_TRUE(waitFor([&] { return joined(screen.reads).size() >= bytes; }));
    EXPECT_EQ(screen.reads, expected); // each message alone in its read
    // Read 6 is the third message of the second list, the line "1号 90", as toWire gives it.
    EXPECT_EQ(screen.reads[6], QByteArray("1\xBA\xC5 90"));
    EXPECT_EQ(pacer.pending(), 0);
    // Two queued sends may finish as one run or two.
    EXPECT_GE(finished, 1);
}

TEST(LinkNet, OneReadTakesEverythingPending)
{
    Screen screen;
    // No greeting, so the only bytes arriving are the six sent below.
    screen.greet = false;
    // Reads nothing until all six bytes are there.
    QObject::disconnect(&screen.sock, &SocketArray::dataArrival, nullptr, nullptr);
    qint64 announced = 0;
    // The announced count is the total pending, so bytes left unread earlier still count in later
    // arrivals.
    QObject::connect(&screen.sock, &SocketArray::dataArrival, [&](int i, qint64 n) {
        announced = n;
        if (n >= 6)
            screen.reads << screen.sock[i].read();
    });
    Peer relay;
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    // Without a greeting there is no read to wait on, so the test waits for the connected state.
    ASSERT_TRUE(waitFor([&] { return relay.link.state() == State::Connected; }));
    EXPECT_TRUE(relay.link.send(u"fh"_s));
    EXPECT_TRUE(relay.link.send(u"bk"_s));
    // sendBytes writes raw bytes; send writes text.
    EXPECT_TRUE(relay.link.sendBytes("ok"));
    ASSERT_TRUE(waitFor([&] { return !screen.reads.isEmpty(); }));
    // All three writes come back as one read.
    EXPECT_EQ(screen.reads, QList<QByteArray>{"fhbkok"});
    EXPECT_EQ(announced, 6);
    // Once everything has been taken, read returns an empty array.
    EXPECT_EQ(screen.sock[1].read(), QByteArray()); // nothing left: an empty read
}

TEST(LinkNet, FloodIsReadInBoundedPieces)
{
    Screen screen;
    screen.greet = false;
    Peer relay;
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    ASSERT_TRUE(waitFor([&] { return relay.link.state() == State::Connected; }));
    // 3 MiB without a break, sent in pieces the sender accepts.
    const QByteArray piece(512 * 1024, 'x');
    qint64 total = 0;
    for (int i = 0; i < 6; ++i) {
        // sendBytes may refuse while the link cannot take more; waitFor retries until it accepts,
        // so each piece counts once.
        ASSERT_TRUE(waitFor([&] { return relay.link.sendBytes(piece); }));
        total += piece.size();
    }
    ASSERT_TRUE(waitFor([&] { return joined(screen.reads).size() == total; }));
    for (const QByteArray& r : screen.reads) {
        // No read is larger than the link's read buffer, even with the sender far ahead.
        EXPECT_LE(r.size(), TcpLink::kReadBufferBytes);
        // Every piece of the flood, cut anywhere, dispatches as a list line.
        const BigScreenMessage m = ContestLink::dispatchBigScreen(r);
        EXPECT_EQ(m.kind, BigScreenMessage::Kind::ListLine);
    }
}

TEST(LinkNet, UnacceptedRequestIsRefused)
{
    SocketArray sock;
    int requests = 0;
    // The request is only counted, never accepted.
    QObject::connect(&sock, &SocketArray::connectionRequest, [&](int, int) { ++requests; });
    ASSERT_TRUE(sock[0].listen(ContestLink::kBigScreenPort, kLoop));
    Peer relay;
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    ASSERT_TRUE(waitFor([&] { return requests == 1; }));
    // The refused relay may end either closed or in error; either is accepted.
    ASSERT_TRUE(waitFor([&] { return relay.closedCount + relay.errors > 0; }));
    EXPECT_NE(relay.link.state(), State::Connected);
    // A refused request adds no element.
    EXPECT_EQ(sock.size(), 1);
    // An id that was never announced cannot be accepted.
    EXPECT_FALSE(sock[0].accept(12345)); // no such request
}

TEST(LinkNet, ListenerAcceptsOntoItselfAndStopsListening)
{
    // A judge's fall-back listener taking the relay's connection.
    TcpLink judge;
    // Accepting onto the listener itself turns it into the connection, so it stops listening.
    QObject::connect(&judge, &TcpLink::connectionRequest, [&](int id) { EXPECT_TRUE(judge.accept(id)); });
    ASSERT_TRUE(judge.listen(8001, kLoop));
    Peer relay;
    // The relay stays silent, so its reads hold only the judge's greeting.
    relay.answerGreeting = false;
    // No local port given: the system picks one.
    ASSERT_TRUE(relay.link.connectTo(kLoopText, 8001));
    ASSERT_TRUE(waitFor([&] { return judge.state() == State::Connected; }));
    EXPECT_TRUE(judge.send(ContestLink::greeting()));
    ASSERT_TRUE(waitFor([&] { return !relay.reads.isEmpty(); }));
    // On the wire, greeting() is "fhbk".
    EXPECT_EQ(relay.reads, QList<QByteArray>{"fhbk"});

    // Nobody listens on 8001 any more.
    Peer late;
    ASSERT_TRUE(late.link.connectTo(kLoopText, 8001));
    ASSERT_TRUE(waitFor([&] { return late.errors > 0; }));
    // The listener has become the connection, so the port refuses and the link ends up closed with
    // that error.
    EXPECT_EQ(late.link.lastError(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(late.link.state(), State::Closed);
}

TEST(LinkNet, ListeningOnATakenPortFailsAndSaysWhy)
{
    TcpLink first, second;
    ASSERT_TRUE(first.listen(7001, kLoop));
    int errors = 0;
    // The failed listen below shows up only in its return value and lastError: this count stays 0.
    QObject::connect(&second, &TcpLink::error, [&](int, const QString&) { ++errors; });
    EXPECT_FALSE(second.listen(7001, kLoop));
    EXPECT_EQ(second.lastError(), QAbstractSocket::AddressInUseError);
    EXPECT_EQ(second.state(), State::Closed);
    // Listening again on the same socket starts over with a fresh listener.
    ASSERT_TRUE(first.listen(7001, kLoop));
    EXPECT_EQ(first.state(), State::Listening);
    first.close();
    // Once `first` has closed, the port is free for `second` at once.
    ASSERT_TRUE(second.listen(7001, kLoop));
    // Gives any queued error signal time to arrive before the count is checked.
    settle(20);
    EXPECT_EQ(errors, 0);
}

TEST(LinkNet, SendingWithoutAConnectionFails)
{
    TcpLink link;
    EXPECT_EQ(link.state(), State::Closed);
    // Any send on a closed link fails.
    EXPECT_FALSE(link.send(u"fhbk"_s));
    EXPECT_EQ(link.read(), QByteArray());
    // A link that has never connected has no peer address.
    EXPECT_EQ(link.peerAddress(), QString());
    ASSERT_TRUE(link.listen(7002, kLoop));
    // A listening link has no peer either, so sending still fails.
    EXPECT_FALSE(link.send(u"fhbk"_s));
    link.close();
    link.close();
    EXPECT_EQ(link.state(), State::Closed);
}

TEST(LinkNet, PacedSenderWaitsForTheLinkOrSkipsIt)
{
    Screen screen;
    screen.greet = false;
    TcpLink down; // never connected
    Peer relay;
    PacedSender pacer;
    QStringList sent;
    QObject::connect(&pacer, &PacedSender::sent, [&](const QString& m) { sent << m; });
    // Skip drops the message at once because its link is down, so nothing is pending.
    pacer.send(&down, u"skipped"_s, PacedSender::IfDown::Skip);
    EXPECT_EQ(pacer.pending(), 0);
    // Wait keeps both messages queued until the link connects.
    pacer.send(&relay.link, QStringList{u"#list1c"_s, u"waited"_s}, PacedSender::IfDown::Wait);
    settle(50);
    // Nothing has gone while unlinked.
    EXPECT_EQ(pacer.pending(), 2); // waits at its line while not linked
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    // After connecting, each waiting message arrives in its own read.
    ASSERT_TRUE(waitFor([&] { return screen.reads.size() == 2; }));
    EXPECT_EQ(screen.reads, (QList<QByteArray>{"#list1c", "waited"}));
    EXPECT_EQ(sent, (QStringList{u"#list1c"_s, u"waited"_s}));

    // A link that goes away while queued is skipped.
    auto* gone = new TcpLink;
    // The link is deleted while its message is still queued; the sender must pass over it.
    pacer.send(gone, u"never"_s);
    delete gone;
    pacer.send(&relay.link, u"after"_s);
    // Only "after" arrives: the deleted link's message is sent nowhere.
    ASSERT_TRUE(waitFor([&] { return screen.reads.size() == 3; }));
    EXPECT_EQ(screen.reads.last(), QByteArray("after"));
}

TEST(LinkNet, RegistrationRoundTripOverUdp)
{
    // Relay: binds server-port box − 1; judge: binds local-port box + 1000.
    const quint16 relayPort = *ContestLink::portFromBox(u"7000", ContestLink::kRegistrationOffset);
    const quint16 judgePort = *ContestLink::portFromBox(u"8000", ContestLink::kAnswerOffset);
    UdpLink relay, judge;
    ASSERT_TRUE(relay.bind(relayPort, kLoop));
    ASSERT_TRUE(judge.bind(judgePort, kLoop));
    EXPECT_EQ(relay.localPort(), 6999);

    int count = 0;
    // readRegistration gives nothing for the empty datagram, so that one is skipped without an
    // answer.
    QObject::connect(&relay, &UdpLink::dataArrival, [&](qint64) {
        const std::optional<QString> text = ContestLink::readRegistration(relay.read());
        if (!text)
            return;
        EXPECT_EQ(*text, kLoopText);
        EXPECT_EQ(relay.read(), QByteArray()); // taken
        ++count;
        // The answer goes back to wherever the datagram came from, carrying the running count.
        relay.sendTo(relay.senderAddress(), relay.senderPort(), ContestLink::registrationAnswer(count));
    });
    QList<qint64> answers;
    QObject::connect(&judge, &UdpLink::dataArrival, [&](qint64) {
        // An answer that cannot be read is recorded as -1; the judge closes after each answer.
        answers << ContestLink::readRegistrationAnswer(judge.read()).value_or(-1);
        judge.close();
    });

    // An empty datagram is ignored; the judge closes before sending, and the
    // send opens it again on its port.
    ASSERT_TRUE(judge.sendTo(kLoopText, relayPort, QString()));
    judge.close();
    EXPECT_EQ(judge.state(), UdpLink::State::Closed);
    // The spaces are gone by the time the relay reads it, which gives exactly kLoopText.
    ASSERT_TRUE(judge.sendTo(kLoopText, relayPort, ContestLink::registration(u" 127.0.0.1 "_s)));
    // The send bound the judge again on its own port, 9000 from box 8000.
    EXPECT_EQ(judge.localPort(), 9000);
    ASSERT_TRUE(waitFor([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<qint64>{1});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(judge.state(), UdpLink::State::Closed);
    // A bare address is read as a registration too, and gets the second answer.
    ASSERT_TRUE(judge.sendTo(kLoopText, relayPort, kLoopText));
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (QList<qint64>{1, 2}));
    // The answer 2 maps to link port 7002.
    EXPECT_EQ(ContestLink::judgeLinkPort(answers.last()), 7002);
    // Text that is not an address fails the send.
    EXPECT_FALSE(judge.sendTo(u"not an address"_s, relayPort, kLoopText));
}

TEST(LinkNet, AddressesAreDottedText)
{
    // An IPv4-mapped IPv6 address is shown in its IPv4 dotted form.
    EXPECT_EQ(dottedAddress(QHostAddress(u"::ffff:127.0.0.1"_s)), kLoopText);
    EXPECT_EQ(dottedAddress(kLoop), kLoopText);
    const QString own = localAddress();
    // The address found for this machine is IPv4; the message shows it if not.
    EXPECT_EQ(QHostAddress(own).protocol(), QAbstractSocket::IPv4Protocol) << own.toStdString();
}

} // namespace

TEST(LinkNet, UdpSocketStillHearsAfterABurst)
{
    UdpLink relay;
    // Port 0 lets the system pick a free port, found below through localPort().
    ASSERT_TRUE(relay.bind(0, kLoop));
    int arrivals = 0;
    bool marker = false;
    QObject::connect(&relay, &UdpLink::dataArrival, [&](qint64) {
        ++arrivals;
        // Each datagram is read once; `marker` stays true after the one that matches.
        marker = marker || relay.read() == "marker";
    });
    // Ten thousand datagrams in one burst.
    EXPECT_TRUE(tamsel::test::floodDatagrams(relay.localPort(), 10000));
    settle(200);
    EXPECT_GT(arrivals, 256); // the burst itself was read past one slice
    QUdpSocket judge;
    judge.writeDatagram("marker", kLoop, relay.localPort());
    // The marker must still arrive after the burst, showing the socket still hears new datagrams.
    EXPECT_TRUE(waitFor([&] { return marker; }, 5000));
}

TEST(LinkNet, PacedSenderHoldsOneStatePerKeyAfterItsMessages)
{
    Screen screen;
    screen.greet = false;
    Peer relay;
    PacedSender pacer;
    // While the link is down everything waits.
    for (int i = 0; i < 500; ++i)
        pacer.sendState(&relay.link, 1, u"@#toupy1-"_s + QString::number(i));
    pacer.sendState(&relay.link, 2, u"@#toupn2"_s);
    pacer.send(&relay.link, u"@#name"_s);
    // Three pending: the message, one state for key 1 and one for key 2.
    EXPECT_EQ(pacer.pending(), 3);
    // Only the plain message counts as queued; states are held apart.
    EXPECT_EQ(pacer.queued(), 1);
    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    ASSERT_TRUE(waitFor([&] { return screen.reads.size() == 3; }));
    // Gives extra reads time to show up before the exact comparison.
    settle(50);
    // The operator's message first, then each judge's latest state in the
    // order the judges first asked.
    EXPECT_EQ(screen.reads, (QList<QByteArray>{"@#name", "@#toupy1-499", "@#toupn2"}));
    // States that replace older ones are not counted as drops.
    EXPECT_EQ(pacer.dropped(), 0);
}

TEST(LinkNet, PacedSenderDropsAndCountsWhatOverflowsItsLane)
{
    TcpLink down;
    // Port 1 with any local port: the link is left connecting, so waiting messages stay queued.
    ASSERT_TRUE(down.connectTo(kLoopText, 1, 0)); // connecting: messages wait
    PacedSender pacer;
    std::vector<int> lost;
    QObject::connect(&pacer, &PacedSender::stateLost, [&](int key) { lost.push_back(key); });
    for (qsizetype i = 0; i < PacedSender::kMaxPending + 25; ++i)
        pacer.send(&down, u"m"_s, PacedSender::IfDown::Wait);
    // The message lane holds kMaxPending; the 25 beyond are dropped.
    EXPECT_EQ(pacer.pending(), PacedSender::kMaxPending);
    EXPECT_EQ(pacer.dropped(), 25);
    // Dropped messages raise no stateLost.
    EXPECT_TRUE(lost.empty()) << "only states are reported";
    for (int key = 0; key < PacedSender::kMaxPending + 3; ++key)
        pacer.sendState(&down, key, u"s"_s, PacedSender::IfDown::Wait);
    // The state lane has its own cap of kMaxPending, so both lanes are full.
    EXPECT_EQ(pacer.pending(), 2 * PacedSender::kMaxPending);
    // 25 dropped messages plus 3 dropped states.
    EXPECT_EQ(pacer.dropped(), 28);
    const int overflow = int(PacedSender::kMaxPending);
    // It is the newest keys that are refused, not the oldest held ones.
    EXPECT_EQ(lost, (std::vector<int>{overflow, overflow + 1, overflow + 2}));
    lost.clear();
    pacer.clear();
    EXPECT_EQ(pacer.pending(), 0);
    // Clearing reports each held state, and none of the messages.
    EXPECT_EQ(lost.size(), std::size_t(PacedSender::kMaxPending)) << "every state cleared away is reported";
}

TEST(LinkNet, PacedSenderReportsStatesItLosesAndKeepsStatesBeforeWhatSettlesThem)
{
    Screen screen;
    screen.greet = false;
    Peer relay;
    TcpLink down; // never connected
    PacedSender pacer;
    std::vector<int> lost;
    QObject::connect(&pacer, &PacedSender::stateLost, [&](int key) { lost.push_back(key); });
    // With Skip and the link down, the state is lost at its turn and reported with its key.
    pacer.sendState(&down, 7, u"@#toupy7"_s, PacedSender::IfDown::Skip);
    EXPECT_EQ(lost, std::vector<int>{7}) << "its link was down at its turn";

    ASSERT_TRUE(relay.link.connectTo(kLoopText, ContestLink::kBigScreenPort, 0));
    ASSERT_TRUE(waitFor([&] { return relay.link.state() == State::Connected; }));
    pacer.send(&relay.link, u"#a"_s);
    pacer.sendState(&relay.link, 1, u"@#toupy1"_s);
    pacer.sendState(&relay.link, 2, u"@#toupn2"_s);
    // Key 2 keeps its place in the order and only its text changes.
    pacer.sendState(&relay.link, 2, u"@#toupy2"_s); // replaces, not lost
    // States queued so far go out before any message sent after this call.
    pacer.settleStates();
    pacer.send(&relay.link, u"#rennam"_s);
    pacer.sendState(&relay.link, 3, u"@#toupy3"_s);
    ASSERT_TRUE(waitFor([&] { return screen.reads.size() == 5; }));
    settle(50);
    // State 3 came after "#rennam", so it follows it.
    EXPECT_EQ(screen.reads, (QList<QByteArray>{"#a", "@#toupy1", "@#toupy2", "#rennam", "@#toupy3"}));
    EXPECT_EQ(lost, std::vector<int>{7});
}

TEST(LinkNet, ListenerOutOfDescriptorsPausesInsteadOfSpinning)
{
    TcpLink listener;
    // Port 0: any free port.
    ASSERT_TRUE(listener.listen(0, kLoop));
    QList<bool> pauses;
    // Records each change of pause, in order.
    QObject::connect(&listener, &TcpLink::acceptPausedChanged, [&](bool paused) { pauses << paused; });
    TcpLink accepted;
    // Takes each request onto a separate link, which needs a new descriptor.
    QObject::connect(&listener, &TcpLink::connectionRequest, [&](int id) { accepted.accept(id); });

    // The loop's wake-ups over half a second with nothing to do, the same
    // run's floor for the wait below.
    const int idle = wakeupsOver(500);

    // Every descriptor but one in use; the client's socket takes that one.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    // The soft limit is capped at 512, so filling it takes a bounded number of opens.
    few.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> held;
    // Opens /dev/null until the process is out of descriptors.
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0; fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
        held.push_back(fd);
    ASSERT_FALSE(held.empty());
    ::close(held.back());
    held.pop_back();
    QTcpSocket client;
    client.connectToHost(kLoop, listener.localPort());

    // While no descriptor is free the loop sleeps between tries instead of
    // waking for the same refused connection again and again: a few tries
    // more than the idle loop, where spinning would be thousands.
    const int waiting = wakeupsOver(500);
    std::printf("wake-ups in 500 ms: %d idle, %d with a connection waiting\n", idle, waiting);
    EXPECT_EQ(pauses, QList<bool>{true});
    EXPECT_TRUE(listener.acceptPaused());
    // The allowance is four wake-ups per retry interval over the 500 ms, plus two spare intervals,
    // on top of the idle baseline.
    EXPECT_LE(waiting, idle + 4 * (500 / TcpLink::kAcceptRetryMs + 2));

    // Frees every descriptor and restores the limit, so the next retry can accept.
    for (int fd : held)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(waitFor([&] { return accepted.state() == State::Connected; }, 5000));
    // Resuming is reported once, after the single pause.
    EXPECT_EQ(pauses, (QList<bool>{true, false}));
    EXPECT_FALSE(listener.acceptPaused());
}
