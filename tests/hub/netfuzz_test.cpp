// The relay's and the judge's sockets against hostile peers on loopback:
// random datagram bursts, random, glued and split messages, connections
// reset in the middle of a write, a thousand connect/close cycles. Nothing
// crashes, descriptors and memory stay flat, and registration and votes
// still work afterwards.

#include "common/link/contestlink.h"
#include "common/link/tcplink.h"
#include "hub/serverform.h"
#include "judge/judgeform.h"
#include "tests/hub/netharness.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>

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

    void datagramBurst(quint16 port, int count)
    {
        QUdpSocket udp;
        for (int i = 0; i < count; ++i) {
            const QByteArray d = i % 3 == 0 ? QByteArray("127.0.0.1") : bytes(int(m_random.bounded(600)));
            udp.writeDatagram(d, kLoop, port);
            if (i % 64 == 0)
                QCoreApplication::processEvents();
        }
    }

    // One hostile connection to the judge listener, used one of five ways.
    void connection(quint16 port, int way)
    {
        QTcpSocket s;
        s.connectToHost(kLoop, port);
        if (!s.waitForConnected(2000))
            return;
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
            return;
        }
        default: // connect and go
            break;
        }
        s.flush();
        if (m_random.bounded(2) == 0)
            s.abort();
        else
            s.disconnectFromHost();
    }

    void round(hub::ServerForm& relay, int connections)
    {
        datagramBurst(6999, 2000);
        datagramBurst(9000, 500); // the judges' answer port
        for (int i = 0; i < connections; ++i) {
            connection((*relay.sock)[0].localPort(), i % 5);
            if (i % 10 == 9)
                settle(5);
        }
        // Closed links let their last bytes go for up to three seconds.
        settle(3500);
    }

private:
    QRandomGenerator m_random;
};

TEST(NetFuzz, RelayAndJudgeSurviveHostilePeersWithoutLeaking)
{
    Contest contest;
    ASSERT_TRUE(contest.linkScreen());
    judge::JudgeForm* first = contest.addJudge();
    ASSERT_NE(first, nullptr);
    // Texts are shared, so hostile reads reach the judge's socket too.
    contest.relay().Check1->setChecked(true);

    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("net fuzz seed %u\n", seed);
    Hostile hostile(seed);
    // Warm-up: slots, buffers and the allocator's pools reach their size.
    hostile.round(contest.relay(), 300);
    const int descriptorsBefore = openDescriptors();
    const qint64 residentBefore = residentBytes();
    hostile.round(contest.relay(), 1000);
    // A loaded machine may still be closing the last links.
    waitFor([&] { return openDescriptors() <= descriptorsBefore; }, 5000);
    const int descriptorsAfter = openDescriptors();
    const qint64 residentAfter = residentBytes();
    std::printf("descriptors %d -> %d, resident %lld -> %lld kB\n", descriptorsBefore, descriptorsAfter,
        static_cast<long long>(residentBefore / 1024), static_cast<long long>(residentAfter / 1024));
    EXPECT_LE(descriptorsAfter, descriptorsBefore);
    // Allocator pools still settle after the warm-up; a leak per connection
    // (1000 of them here) grows far beyond this.
    EXPECT_LT(residentAfter - residentBefore, 32 * 1024 * 1024);

    // Registration and votes still work, for the old judge and a new one.
    judge::JudgeForm* second = contest.addJudge();
    ASSERT_NE(second, nullptr);
    contest.screen().reads.clear();
    // One vote at a time: two votes in flight together may share one read.
    click(first->Option1);
    click(first->Command5);
    EXPECT_TRUE(contest.screen().waitForRead(QStringLiteral("@#toupy") + first->Text7->text()));
    click(second->Option1);
    click(second->Command6);
    EXPECT_TRUE(contest.screen().waitForRead(QStringLiteral("@#toupn") + second->Text7->text()));
}

} // namespace
