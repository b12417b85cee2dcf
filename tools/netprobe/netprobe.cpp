// tamselnetprobe [--relay | --ellipse [--clock]]
//
// Without arguments: starts a relay (this program with --relay) in a
// process of its own, plays the big screen on 127.0.0.1:11000, registers
// judge windows one after another and prints
//   - the time from a judge pressing 赞成票 to the vote's arrival at the big
//     screen, over 100 votes (median, 90th percentile, worst), and
//   - the relay's resident memory with the big screen linked, and with 50
//     judges connected.
// With --ellipse: the big screen is the real contest window, and the time
// runs from the judge's click until the vote's ellipse has been painted; the
// arrival of the read at the window is measured alongside as the floor.
// With --clock as well, the contest clock counts down meanwhile.
// With --relay: the relay window on loopback, linking to the big screen.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "common/link/tcplink.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestwindow.h"
#include "hub/relaywindow.h"
#include "judge/judgewindow.h"
#include "tests/support/eventwait.h"
#include "tests/support/procfigures.h"
#include "tools/netprobe/probeparts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using tamsel::link::ContestLink;
using tamsel::link::SocketArray;
using tamsel::probe::percentile;

const QString kLoopback = QStringLiteral("127.0.0.1");
constexpr int kVotes = 100;
constexpr int kJudges = 50;

// Vote timings want the loop to look often.
bool waitFor(const std::function<bool()>& done, int ms)
{
    return tamsel::test::waitFor(done, ms, 1);
}

void pause(int ms)
{
    tamsel::test::settle(ms);
}

double mib(long kib)
{
    return double(kib) / 1024.0;
}

// The contest window as the big screen, noting when each read arrives and
// when a new vote's ellipse has been painted.
class ProbedScreen final : public tamsel::contest::ContestWindow {
public:
    ProbedScreen(const QString& folder, const QElapsedTimer& clock)
        : ContestWindow(folder)
        , m_clock(clock)
    {
        setPrompts(&m_prompts);
        setScreenSize(QSize(1920, 1080));
        load();
        show();
        QObject::connect(relayLinks, &SocketArray::dataArrival, this, [this](int, qint64) {
            arrivals.push_back(m_clock.nsecsElapsed());
        });
        hotKey(tamsel::contest::HotKey::OpenLink);
    }
    std::vector<qint64> arrivals, painted;
    bool linked() const
    {
        return relayLinks->size() > 1 && (*relayLinks)[1].state() == tamsel::link::TcpLink::State::Connected;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ContestWindow::paintEvent(event);
        std::size_t marks = 0;
        for (const auto& item : surface().items())
            marks += item.kind == tamsel::contest::SurfaceItem::Kind::Ellipse ? 1 : 0;
        if (marks > m_marks)
            painted.push_back(m_clock.nsecsElapsed());
        m_marks = marks;
    }

private:
    tamsel::contest::SilentContestPrompts m_prompts;
    const QElapsedTimer& m_clock;
    std::size_t m_marks = 0;
};

tamsel::judge::JudgeWindow* registerJudge(std::vector<std::unique_ptr<tamsel::judge::JudgeWindow>>& judges)
{
    auto judge = std::make_unique<tamsel::judge::JudgeWindow>();
    judge->load();
    judge->ownAddressBox->setText(kLoopback);
    judge->serverAddressBox->setText(kLoopback);
    judge->connectButton->click();
    if (!waitFor([&] { return !judge->judgeNumberBox->text().isEmpty(); }, 10000))
        return nullptr;
    judge->voteModeOption->click();
    judges.push_back(std::move(judge));
    return judges.back().get();
}

int runEllipseProbe(bool clockRunning)
{
    QElapsedTimer clock;
    clock.start();
    QTemporaryDir folder;
    ProbedScreen screen(folder.path(), clock);
    if (clockRunning) {
        screen.openSettingsPanel();
        screen.hoursBox->setText(QStringLiteral("1"));
        screen.confirmSettings();
        screen.closeSettingsPanel();
        screen.startClock();
    }
    if ((*screen.relayLinks)[0].state() != tamsel::link::TcpLink::State::Listening) {
        std::fprintf(stderr, "tamselnetprobe: port 11000 is taken\n");
        return 1;
    }
    QProcess relay;
    if (!tamsel::probe::startRelayChild(relay) || !waitFor([&] { return screen.linked(); }, 10000)) {
        std::fprintf(stderr, "tamselnetprobe: the relay did not link to the contest window\n");
        return 1;
    }
    pause(300);
    std::vector<std::unique_ptr<tamsel::judge::JudgeWindow>> judges;
    tamsel::judge::JudgeWindow* judge = registerJudge(judges);
    if (!judge) {
        std::fprintf(stderr, "tamselnetprobe: the judge was not numbered\n");
        return 1;
    }
    std::vector<double> toRead, toEllipse;
    for (int v = 0; v < kVotes; ++v) {
        // A name wipes the marks, so that every vote paints the first one anew.
        if (v % 20 == 0)
            screen.handleMessage(ContestLink::dispatchBigScreen(ContestLink::speakerName(QStringLiteral("选手"))));
        screen.painted.clear();
        waitFor([] { return false; }, 30);
        const std::size_t reads = screen.arrivals.size();
        const std::size_t marks = screen.surface().items().size();
        const qint64 pressed = clock.nsecsElapsed();
        judge->agreeButton->click();
        if (!waitFor([&] { return screen.surface().items().size() > marks && !screen.painted.empty(); }, 5000)) {
            std::fprintf(stderr, "tamselnetprobe: vote %d was never painted\n", v + 1);
            return 1;
        }
        toRead.push_back(double(screen.arrivals.at(reads) - pressed) / 1e6);
        toEllipse.push_back(double(screen.painted.back() - pressed) / 1e6);
    }
    const double floor = percentile(toRead, 0.5);
    const double median = percentile(toEllipse, 0.5);
    std::printf("vote from judge to the ellipse painted on the contest window%s, %d votes on loopback: median "
                "%.3f ms, 90%% %.3f ms, 99%% %.3f ms, worst %.3f ms\n",
        clockRunning ? " with the clock counting" : "", kVotes, median, percentile(toEllipse, 0.9),
        percentile(toEllipse, 0.99), percentile(toEllipse, 1.0));
    std::printf(
        "floor, the same votes to their arrival at the window: median %.3f ms, 99%% %.3f ms; ratio of medians %.2f\n",
        floor, percentile(toRead, 0.99), floor > 0 ? median / floor : 0.0);
    judges.clear();
    relay.kill();
    relay.waitForFinished(5000);
    return 0;
}

int runProbe()
{
    // The big screen greets and notes when each vote arrives.
    tamsel::probe::ProbedRelay probed;
    const QElapsedTimer& clock = probed.screen.clock;
    std::vector<qint64>& arrivals = probed.screen.arrivals;
    QProcess& relay = probed.relay;
    if (!probed.start("tamselnetprobe"))
        return 1;
    pause(500);
    const long idleRss = tamsel::probe::statusKiB(pid_t(relay.processId()), "VmRSS");

    std::vector<std::unique_ptr<tamsel::judge::JudgeWindow>> judges;
    auto addJudge = [&] { return registerJudge(judges); };

    tamsel::judge::JudgeWindow* first = addJudge();
    if (!first) {
        std::fprintf(stderr, "tamselnetprobe: the first judge was not numbered\n");
        return 1;
    }
    std::vector<double> latencies;
    for (int v = 0; v < kVotes; ++v) {
        const std::size_t before = arrivals.size();
        const qint64 pressed = clock.nsecsElapsed();
        first->agreeButton->click();
        if (!waitFor([&] { return arrivals.size() > before; }, 5000)) {
            std::fprintf(stderr, "tamselnetprobe: vote %d never arrived\n", v + 1);
            return 1;
        }
        latencies.push_back(double(arrivals.back() - pressed) / 1e6);
        pause(20); // votes far enough apart that none waits for the one before
    }

    while (int(judges.size()) < kJudges) {
        if (!addJudge()) {
            std::fprintf(stderr, "tamselnetprobe: judge %d was not numbered\n", int(judges.size()) + 1);
            return 1;
        }
    }
    pause(1000);
    const long fullRss = tamsel::probe::statusKiB(pid_t(relay.processId()), "VmRSS");
    const long peakRss = tamsel::probe::statusKiB(pid_t(relay.processId()), "VmHWM");

    std::printf("vote from judge to big screen, %d votes on loopback: median %.3f ms, 90%% %.3f ms, worst %.3f ms\n",
        kVotes, percentile(latencies, 0.5), percentile(latencies, 0.9), percentile(latencies, 1.0));
    std::printf("relay resident memory: %.1f MiB linked to the big screen, %.1f MiB with %d judges connected "
                "(peak %.1f MiB)\n",
        mib(idleRss), mib(fullRss), kJudges, mib(peakRss));

    judges.clear();
    relay.kill();
    relay.waitForFinished(5000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.contains(QStringLiteral("--relay")))
        return tamsel::probe::runRelayChild();
    return args.contains(QStringLiteral("--ellipse")) ? runEllipseProbe(args.contains(QStringLiteral("--clock")))
                                                      : runProbe();
}
