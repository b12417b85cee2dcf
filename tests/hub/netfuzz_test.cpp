// The relay's and the judge's sockets against hostile peers on loopback:
// random datagram bursts, random, glued and split messages, connections
// reset in the middle of a write, a thousand connect/close cycles. Nothing
// crashes, descriptors stay flat, memory grows no more than the warm-up's
// fill, every hostile connection reaches the relay's open listener, and
// registration and votes still work afterwards. TAMSEL_FUZZ_SEED replays a
// run.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"
#include "tests/hub/netharness.h"
#include "tests/support/fuzzseed.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;
using link::TcpLink;

namespace {

const QHostAddress kLoop(QHostAddress::LocalHost);

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// Hostile registrations come from hosts of their own and stay few: each one
// moves the relay's judge listener to 7000 + n, and n has to stay clear of
// the protocol's fixed ports (8000 + n, 9000, 10000 + k, 11000) for the
// whole run, or the relay could not listen and the judges after the fuzz
// would be sent to the big screen's port.
const QHostAddress kHostileHost(QStringLiteral("127.0.0.2"));
constexpr int kRegistrationsPerRound = 300;
constexpr quint16 kHighestJudgePort = 7999;

// What one round of hostile connections did.
struct RoundFigures {
    int connections = 0; // attempted
    int connected = 0;   // the connection was made
    int reached = 0;     // the relay's listener took it off its queue
};

// Sends registration datagrams from `host` until the relay has taken one:
// the relay reads its datagrams in order, so every datagram sent before has
// been read (or lost by the system) by then. Each burst uses a host of its
// own, so its text is new to the relay's last-registration box.
bool drainRegistrations(hub::RelayWindow& relay, const QHostAddress& host)
{
    QUdpSocket udp;
    if (!udp.bind(host, 0))
        return false;
    const QString text = host.toString();
    const auto knock = [&] { udp.writeDatagram(text.toLatin1(), kLoop, 6999); };
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, knock);
    again.start(100); // a knock lost in a full queue is sent again
    knock();
    return waitFor([&] { return relay.judgeAddressBox->text() == text; }, 30000);
}

class Hostile {
public:
    explicit Hostile(quint32 seed)
        : m_random(seed)
    {
    }

    QByteArray bytes(int size)
    {
        QByteArray b(size, '\0');
        for (char& c : b)
            c = char(m_random.bounded(256));
        return b;
    }

    // Random datagrams, empty ones and lying registrations ("127.0.0.1" from
    // another host) to the registration port, at most `registrations` of
    // them non-empty; a burst of random datagrams to the judges' answer port.
    void datagramBurst(int registrations)
    {
        QUdpSocket udp;
        udp.bind(kHostileHost, 0);
        for (int i = 0, sent = 0; sent < registrations; ++i) {
            QByteArray d;
            if (i % 7 != 6) {
                d = i % 3 == 0 ? QByteArray("127.0.0.1") : bytes(1 + int(m_random.bounded(600)));
                ++sent;
            }
            udp.writeDatagram(d, kLoop, 6999);
            if (i % 64 == 0)
                QCoreApplication::processEvents();
        }
        for (int i = 0; i < 2000; ++i) {
            udp.writeDatagram(bytes(int(m_random.bounded(600))), kLoop, 9000);
            if (i % 64 == 0)
                QCoreApplication::processEvents();
        }
    }

    // One hostile connection to the judge listener, used one of five ways.
    // False when it could not be made.
    bool connection(quint16 port, int way)
    {
        QTcpSocket s;
        s.connectToHost(kLoop, port);
        if (!s.waitForConnected(5000))
            return false;
        switch (way) {
        case 0: // random bytes
            s.write(bytes(1 + int(m_random.bounded(4096))));
            break;
        case 1: // messages glued together
            s.write(ContestLink::toWire(ContestLink::agree(QStringLiteral("1")) + ContestLink::greeting()
                + ContestLink::oppose(QStringLiteral("3")) + QStringLiteral("评委：") + QString::number(way)));
            break;
        case 2: // one message split over two writes
            s.write("@#ag");
            s.flush();
            QCoreApplication::processEvents();
            s.write("reed1");
            break;
        case 3: { // reset in the middle of a long write
            s.write(bytes(256 * 1024));
            s.flush();
            const linger abortive{1, 0};
            ::setsockopt(int(s.socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            s.abort();
            return true;
        }
        default: // connect and go
            break;
        }
        s.flush();
        if (m_random.bounded(2) == 0)
            s.abort();
        else
            s.disconnectFromHost();
        return true;
    }

    // A burst of datagrams, until the relay has read them all.
    void burst(hub::RelayWindow& relay, const QHostAddress& drainHost)
    {
        datagramBurst(kRegistrationsPerRound);
        if (!drainRegistrations(relay, drainHost))
            ADD_FAILURE() << "the relay never read the registration after the burst";
    }

    // With the listener settled on its port, `connections` hostile
    // connections to it.
    RoundFigures connections(hub::RelayWindow& relay, int connections)
    {
        RoundFigures f;
        f.connections = connections;
        link::TcpLink& listener = (*relay.judgeLinks)[0];
        if (listener.state() != link::TcpLink::State::Listening || listener.localPort() > kHighestJudgePort) {
            ADD_FAILURE() << "the relay's judge listener is not open on 7000 + n: port " << listener.localPort();
            return f;
        }
        const QMetaObject::Connection counting = QObject::connect(relay.judgeLinks,
            &link::SocketArray::connectionRequest, [&](int index, int) { f.reached += index == 0 ? 1 : 0; });
        const quint16 port = listener.localPort();
        for (int i = 0; i < connections; ++i) {
            f.connected += connection(port, i % 5) ? 1 : 0;
            if (i % 10 == 9)
                settle(5);
        }
        // Everything connected is taken off the queue; closed links let their
        // last bytes go for up to three seconds.
        waitFor([&] { return f.reached >= f.connected; }, 30000);
        settle(3500);
        QObject::disconnect(counting);
        std::printf("%d connections, %d made, %d reached the relay\n", f.connections, f.connected, f.reached);
        return f;
    }

private:
    QRandomGenerator m_random;
};

TEST(NetFuzz, RelayAndJudgeSurviveHostilePeersWithoutLeaking)
{
    Contest contest;
    ASSERT_TRUE(contest.linkScreen());
    judge::JudgeWindow* first = contest.addJudge();
    ASSERT_NE(first, nullptr);
    // Texts are shared, so hostile reads reach the judge's socket too.
    contest.relay().shareTextsCheck->setChecked(true);

    const quint32 seed = fuzzSeed();
    std::printf("net fuzz seed %u (TAMSEL_FUZZ_SEED=%u replays it)\n", seed, seed);
    Hostile hostile(seed);
    const qint64 residentAtStart = residentBytes();
    // Warm-up: slots, buffers and the allocator's pools reach their size.
    hostile.burst(contest.relay(), QHostAddress(QStringLiteral("127.0.0.3")));
    const RoundFigures warmUp = hostile.connections(contest.relay(), 300);
    ASSERT_FALSE(HasFailure());
    // The relay keeps a bounded, expiring reservation (with a listener) per
    // registering host, so the counts start after the second burst: what
    // they measure is the thousand connections.
    hostile.burst(contest.relay(), QHostAddress(QStringLiteral("127.0.0.4")));
    ASSERT_FALSE(HasFailure());
    const int descriptorsBefore = openDescriptors();
    const qint64 residentBefore = residentBytes();
    const RoundFigures measured = hostile.connections(contest.relay(), 1000);
    ASSERT_FALSE(HasFailure());
    for (const RoundFigures& f : {warmUp, measured}) {
        EXPECT_EQ(f.connected, f.connections) << "hostile connections were refused";
        EXPECT_EQ(f.reached, f.connected) << "connections the relay never took";
    }
    // A loaded machine may still be closing the last links.
    waitFor([&] { return openDescriptors() <= descriptorsBefore; }, 10000);
    const int descriptorsAfter = openDescriptors();
    const qint64 residentAfter = residentBytes();
    std::printf("descriptors %d -> %d, resident %lld -> %lld -> %lld kB\n", descriptorsBefore, descriptorsAfter,
        static_cast<long long>(residentAtStart / 1024), static_cast<long long>(residentBefore / 1024),
        static_cast<long long>(residentAfter / 1024));
    EXPECT_LE(descriptorsAfter, descriptorsBefore);
    // A leak grows with the connections: the measured round makes three
    // times the warm-up's, so it would grow memory well past the warm-up's
    // growth, which holds the pools' first fill besides.
    const qint64 warmUpGrowth = std::max<qint64>(residentBefore - residentAtStart, 0);
    EXPECT_LE(residentAfter - residentBefore, warmUpGrowth + residentAtStart / 10);

    // Registration and votes still work, for the old judge and a new one.
    judge::JudgeWindow* second = contest.addJudge();
    ASSERT_NE(second, nullptr);
    contest.screen().reads.clear();
    // One vote at a time: two votes in flight together may share one read.
    click(first->voteModeOption);
    click(first->agreeButton);
    EXPECT_TRUE(contest.screen().waitForRead(QStringLiteral("@#toupy") + first->judgeNumberBox->text()));
    click(second->voteModeOption);
    click(second->opposeButton);
    EXPECT_TRUE(contest.screen().waitForRead(QStringLiteral("@#toupn") + second->judgeNumberBox->text()));
}

} // namespace
