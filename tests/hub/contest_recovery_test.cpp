// The contest when things go wrong, in a network of the test's own (every
// 127.x.y.z a host, the fixed ports free whatever else runs): the relay
// killed outright and started again, ninety-nine hosts that keep registering
// and never connect, and judges' texts of a mebibyte each. The relay is the
// real tamselhub in a process of its own where it is killed or measured; the
// judges are real judge windows, each at a loopback address of its own.

#include "common/link/contestlink.h"
#include "common/link/tcplink.h"
#include "common/store/settingsstore.h"
#include "hub/relaymemory.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"
#include "tests/hub/netharness.h"
#include "tests/support/privatenetwork.h"
#include "tests/support/procfigures.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tamsel;
using namespace tamsel::test;
using link::ContestLink;
using link::TcpLink;

namespace {

// Entered before main, while the process has one thread.
const QString kNoPrivateNetwork = enterPrivateNetwork();

#define REQUIRE_PRIVATE_NETWORK()                                                                                      \
    if (!kNoPrivateNetwork.isEmpty())                                                                                  \
    GTEST_SKIP() << "no network namespace of our own: " << kNoPrivateNetwork.toStdString()

// tamselhub in a process of its own, keeping its settings in a folder of the
// test's, where the operator last set the big screen to 127.0.0.1 and
// linked it.
class RelayProcess {
public:
    RelayProcess()
    {
        SettingsStore store(m_config.path() + QStringLiteral("/tamsel"));
        hub::RelayMemory memory(&store);
        memory.keepBoxes({kLoopback, QStringLiteral("7000"), QStringLiteral("8000")});
        memory.keepScreenWanted(true);
    }
    ~RelayProcess() { kill(); }

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QStringLiteral(TAMSEL_HUB_PROGRAM));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(5000);
    }
    // SIGKILL: no handler runs, nothing is saved on the way out.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QTemporaryDir m_config;
    QProcess m_process;
};

std::unique_ptr<judge::JudgeWindow> judgeAt(const QString& ownAddress)
{
    auto judge = std::make_unique<judge::JudgeWindow>();
    judge->load();
    typeInto(judge->ownAddressBox, ownAddress);
    typeInto(judge->serverAddressBox, kLoopback);
    judge->show();
    click(judge->voteModeOption);
    return judge;
}

bool backInContest(const judge::JudgeWindow& judge)
{
    return judge.relayLink->state() == TcpLink::State::Connected && !judge.recovery().rejoining()
        && !judge.judgeNumberBox->text().isEmpty();
}

// ----- the relay killed and started again --------------------------------------------

TEST(ContestRecovery, KilledRelayComesBackLinkedAndItsJudgesRejoinWithTheirNumbersUnasked)
{
    REQUIRE_PRIVATE_NETWORK();
    ScriptedScreen screen;
    ASSERT_TRUE(screen.listening());
    RelayProcess relay;
    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(waitFor([&] { return screen.greetingsAnswered == 1; })) << "the relay dials the big screen kept";

    std::vector<std::unique_ptr<judge::JudgeWindow>> judges;
    for (int n = 1; n <= 3; ++n) {
        judges.push_back(judgeAt(QStringLiteral("127.0.0.%1").arg(10 + n)));
        ASSERT_TRUE(registerJudge(*judges.back())) << n;
        ASSERT_EQ(judges.back()->judgeNumberBox->text(), QString::number(n));
    }
    for (int n = 1; n <= 3; ++n) {
        click(judges[n - 1]->agreeButton);
        ASSERT_TRUE(screen.waitForRead(QStringLiteral("@#toupy%1").arg(n)));
    }
    // Judge 1 votes just as the relay dies: that vote may be lost with it.
    settle(int(judge::LinkRecovery::kVoteInFlightMs) + 200);
    click(judges[0]->opposeButton);
    relay.kill();
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(judges.begin(), judges.end(), [](const auto& j) { return j->recovery().rejoining(); });
    }));
    EXPECT_TRUE(judges[0]->voteNoticeLabel->isVisible()) << "a vote just before the drop";
    for (int n = 2; n <= 3; ++n)
        EXPECT_FALSE(judges[n - 1]->voteNoticeLabel->isVisible()) << "judge " << n << " voted long before";
    QSignalSpy tick(judges[1]->statusTimer, &QTimer::timeout);
    ASSERT_TRUE(waitFor([&] { return tick.count() > 0; }));
    EXPECT_EQ(judges[1]->statusLine->text(), QStringLiteral("与服务器的连接已断开，正在自动重新连接..."));

    // Votes during the outage are refused on the spot, never kept.
    const qsizetype readsBefore = screen.reads.size();
    for (const auto& j : judges) {
        click(j->agreeButton);
        EXPECT_TRUE(j->voteNoticeLabel->isVisible());
        EXPECT_EQ(j->voteNoticeLabel->text(), QStringLiteral("投票未送达，请重投"));
    }

    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(waitFor([&] { return screen.greetingsAnswered == 2; })) << "linked again by itself";
    ASSERT_TRUE(waitFor(
        [&] { return std::all_of(judges.begin(), judges.end(), [](const auto& j) { return backInContest(*j); }); },
        20000));
    EXPECT_EQ(screen.reads.mid(readsBefore), QStringList{QStringLiteral("ljcg")}) << "nothing kept came late";
    for (int n = 1; n <= 3; ++n) {
        judge::JudgeWindow& j = *judges[n - 1];
        SCOPED_TRACE(n);
        EXPECT_EQ(j.judgeNumberBox->text(), QString::number(n)) << "each judge keeps its place";
        EXPECT_FALSE(j.connectButton->isEnabled()) << "nobody pressed 连接 again";
        click(j.opposeButton);
        ASSERT_TRUE(screen.waitForRead(QStringLiteral("@#toupn%1").arg(n)));
        EXPECT_FALSE(j.voteNoticeLabel->isVisible());
    }
}

// ----- hosts that register and never connect --------------------------------------

TEST(ContestRecovery, NinetyNineHostsRegisteringOverAndOverLeaveRoomForAJudge)
{
    REQUIRE_PRIVATE_NETWORK();
    hub::RelayWindow relay;
    relay.load();
    useLoopback(relay);
    relay.show();

    // Each squatter registers again every few seconds (one datagram every
    // 50 ms, round the 99).
    std::vector<std::unique_ptr<QUdpSocket>> squatters;
    for (int h = 1; h <= hub::JudgeRoster::kMaxJudges; ++h) {
        squatters.push_back(std::make_unique<QUdpSocket>());
        ASSERT_TRUE(squatters.back()->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(h)), 0));
    }
    std::size_t next = 0;
    QTimer round;
    QObject::connect(&round, &QTimer::timeout, [&] {
        QUdpSocket& s = *squatters[next++ % squatters.size()];
        s.writeDatagram(s.localAddress().toString().toLatin1(), QHostAddress(kLoopback), 6999);
    });
    round.start(50);
    const hub::JudgeRoster& roster = relay.relay().roster();
    const auto allHeld = [&] {
        for (int n = 1; n <= hub::JudgeRoster::kMaxJudges; ++n)
            if (roster.hold(n) == hub::JudgeRoster::Hold::Free)
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor(allHeld, 15000));
    settle(int(hub::JudgeRoster::kGiveWayAfterMs));

    // Three judges, one after another, each get in at the first try.
    std::vector<std::unique_ptr<judge::JudgeWindow>> judges;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString host = QStringLiteral("127.0.2.%1").arg(attempt);
        judges.push_back(judgeAt(host));
        ASSERT_TRUE(allHeld());
        ASSERT_TRUE(registerJudge(*judges.back()));
        const int number = judges.back()->judgeNumberBox->text().toInt();
        ASSERT_TRUE(waitFor([&] { return (*relay.judgeLinks)[number].state() == TcpLink::State::Connected; }));
        EXPECT_EQ(relay.judgeAddressList->item(number - 1)->text(), host);
        EXPECT_EQ(roster.hold(number), hub::JudgeRoster::Hold::Connected);
        settle(1000);
    }
    round.stop();
}

// ----- texts of a mebibyte --------------------------------------------------------------

TEST(ContestRecovery, MebibyteTextsLeaveTheRelaysMemoryWhereItWas)
{
    REQUIRE_PRIVATE_NETWORK();
    ScriptedScreen screen;
    RelayProcess relay;
    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(waitFor([&] { return screen.greetingsAnswered == 1; }));
    ScriptedJudge judge(QStringLiteral("127.0.0.21"));
    ASSERT_TRUE(judge.join());
    judge.keepReads = false;

    // Each text comes back to its sender (texts are not shared) before the
    // next goes.
    const auto passOn = [&](const QString& text) {
        const qint64 expected = judge.bytesRead + ContestLink::toWire(text).size();
        if (!judge.tcp.send(text))
            return false;
        return waitFor([&] { return judge.bytesRead >= expected; }, 20000);
    };
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(passOn(QStringLiteral("%1号评委：9%2").arg(judge.number).arg(i)));
    settle(500);
    const long before = probe::statusKiB(pid_t(relay.pid()), "VmRSS");

    // 1 MiB in GBK: half a million Chinese characters and a tail that tells
    // the texts apart.
    constexpr int kTexts = 50;
    const QString body(512 * 1024 - 8, u'评');
    for (int i = 0; i < kTexts; ++i)
        ASSERT_TRUE(passOn(body + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')))) << "text " << i;
    settle(1000);
    const long after = probe::statusKiB(pid_t(relay.pid()), "VmRSS");
    const long peak = probe::statusKiB(pid_t(relay.pid()), "VmHWM");
    std::printf("relay resident memory: %ld KiB before, %ld KiB after %d texts of 1 MiB (peak %ld KiB)\n", before,
        after, kTexts, peak);
    ASSERT_GT(before, 0);
    ASSERT_GT(after, 0);
    // Showing or keeping the texts whole held about 27 MiB more after them
    // (and took seconds a text); passing them on holds well under 1 MiB.
    EXPECT_LT(after - before, 8 * 1024L);
}

} // namespace
