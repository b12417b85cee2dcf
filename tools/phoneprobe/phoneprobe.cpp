// tamselphoneprobe [--relay]
//
// Judges on phones, measured on loopback. Run it in a network namespace of
// its own (tests/support/in-netns.sh), as it binds the contest's ports and
// the phone port and uses 127.0.7.x as phones' addresses.
//
// Without arguments: starts a relay (this program with --relay) in a process
// of its own, plays the big screen on 127.0.0.1:11000 and prints
//   - the time from a finger's tap on the page (a phone in headless
//     chromium) to the vote's read on the big screen, over 100 taps (median,
//     90th percentile), beside the relay's own time for the same votes (from
//     the page's message read to the write to the big screen);
//   - the time from opening the link (a scan) to the judge number on the
//     page, over 20 fresh phones;
//   - the relay's resident memory and processor use alone, and with 99 phones
//     connected and beating as the page does.
// With --relay: the relay window on loopback, linking to the big screen; it
// prints its join link, then one line per vote with its own time.

#include "common/link/contestlink.h"
#include "common/link/pacedsender.h"
#include "common/link/socketarray.h"
#include "hub/phonejudges.h"
#include "hub/phonepanel.h"
#include "hub/relaywindow.h"
#include "tests/support/browser.h"
#include "tests/support/eventwait.h"
#include "tests/support/rawphone.h"
#include "tools/netprobe/probeparts.h"
#include "tests/support/procfigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using tamsel::link::ContestLink;
using tamsel::test::Browser;
using tamsel::test::Phone;
using tamsel::test::RawPhone;
using tamsel::probe::percentile;

const QString kLoopback = QStringLiteral("127.0.0.1");
constexpr int kTaps = 100;
constexpr int kScans = 20;
constexpr int kPhones = 99;
constexpr int kSampleMs = 10000;

bool waitFor(const std::function<bool()>& done, int ms)
{
    return tamsel::test::waitFor(done, ms, 1);
}

// ----- the relay, in a process of its own ---------------------------------------------------

// When a socket last woke the event loop.
class SocketActivity final : public QObject {
public:
    explicit SocketActivity(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    qint64 last = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            last = m_clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
};

int runRelay()
{
    QElapsedTimer clock;
    clock.start();
    SocketActivity activity(clock);
    qint64 readAt = -1;
    return tamsel::probe::runRelayChild([&](tamsel::hub::RelayWindow& relay) {
        std::printf("LINK %s\n", qPrintable(relay.phonePanel->phoneLinkLabel->text()));
        std::fflush(stdout);
        // The relay's own time for a vote: from the socket activity that
        // brought the page's message (the last one before the vote is handed
        // on) to the write towards the big screen.
        QApplication::instance()->installEventFilter(&activity);
        const auto forward = relay.phoneJudges->forwardVote;
        relay.phoneJudges->forwardVote = [&readAt, &activity, forward](int number, bool agree) {
            readAt = activity.last;
            return forward(number, agree);
        };
        auto* pacer = relay.findChild<tamsel::link::PacedSender*>();
        QObject::connect(pacer, &tamsel::link::PacedSender::sent, [&readAt, &clock](const QString& message) {
            if (readAt >= 0 && message.startsWith(ContestLink::kVotePrefix)) {
                std::printf("VOTE %.3f\n", double(clock.nsecsElapsed() - readAt) / 1e6);
                std::fflush(stdout);
                readAt = -1;
            }
        });
    });
}

// ----- the probe -----------------------------------------------------------------------------

struct Sample {
    long rssKiB;
    double cpuPercent;
};

Sample sample(qint64 pid, const std::function<void()>& meanwhile = {})
{
    const std::int64_t before = tamsel::probe::cpuTimeNs(pid_t(pid)).value_or(0);
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    if (meanwhile) {
        QObject::connect(&tick, &QTimer::timeout, meanwhile);
        tick.start(100);
    }
    waitFor([&] { return elapsed.elapsed() >= kSampleMs; }, kSampleMs + 1000);
    const std::int64_t used = tamsel::probe::cpuTimeNs(pid_t(pid)).value_or(0) - before;
    const tamsel::probe::Resident resident = tamsel::probe::residentOf(pid_t(pid)).value_or(tamsel::probe::Resident{});
    return {resident.total, double(used) / 1e4 / double(elapsed.elapsed())};
}

int fail(const char* why)
{
    std::fprintf(stderr, "tamselphoneprobe: %s\n", why);
    return 1;
}

int runProbe()
{
    // The big screen greets and notes when each vote arrives; the relay
    // prints its judge link once it is up.
    tamsel::probe::ProbedRelay probed;
    const QElapsedTimer& clock = probed.screen.clock;
    std::vector<qint64>& arrivals = probed.screen.arrivals;
    QProcess& relay = probed.relay;
    QByteArray relayOut;
    QObject::connect(&relay, &QProcess::readyReadStandardOutput, [&] { relayOut += relay.readAllStandardOutput(); });
    if (!probed.start("tamselphoneprobe", [&] { return relayOut.contains('\n'); }))
        return 1;
    const QString link = QString::fromUtf8(relayOut.mid(5, relayOut.indexOf('\n') - 5));
    tamsel::test::settle(1000);

    const Sample alone = sample(relay.processId());

    Browser browser(QStringLiteral("MAP judge.test 127.0.0.1"));
    if (!browser.started())
        return fail("no headless chromium");
    QUrl url(link);
    url.setHost(QStringLiteral("judge.test"));
    const QString joinedCondition = QStringLiteral("/^\\d+号评委$/.test(document.getElementById('number').textContent)");

    // Scans: a fresh phone opens the link until its number shows.
    std::vector<double> joins;
    for (int s = 0; s < kScans; ++s) {
        const std::unique_ptr<Phone> phone = browser.newPhone();
        if (!phone)
            return fail("no page");
        const qint64 opened = clock.nsecsElapsed();
        browser.call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url.toString()}}, phone->session());
        if (!waitFor([&] { return phone->evaluate(joinedCondition).toBool(); }, 10000))
            return fail("a phone never joined");
        joins.push_back(double(clock.nsecsElapsed() - opened) / 1e6);
    }

    // Taps, one at a time, far enough apart that none waits for the one before.
    std::vector<double> taps;
    std::vector<double> clicks;
    {
        const std::unique_ptr<Phone> phone = browser.newPhone();
        if (!phone || !phone->open(url.toString()) || !phone->waitUntil(joinedCondition))
            return fail("the tapping phone never joined");
        tamsel::test::settle(500);
        relayOut.clear();
        for (int t = 0; t < kTaps; ++t) {
            const std::size_t before = arrivals.size();
            const qint64 tapped = clock.nsecsElapsed();
            phone->postTap(t % 2 == 0 ? QStringLiteral("#agree") : QStringLiteral("#oppose"));
            if (!waitFor([&] { return arrivals.size() > before; }, 5000))
                return fail("a tap never reached the big screen");
            taps.push_back(double(arrivals.back() - tapped) / 1e6);
            tamsel::test::settle(30);
        }
        tamsel::test::settle(200);
        // The same votes started from the page's own click, without the
        // browser's touch handling: what the page and the link add.
        for (int t = 0; t < kTaps; ++t) {
            const std::size_t before = arrivals.size();
            const qint64 clicked = clock.nsecsElapsed();
            browser.post(QStringLiteral("Runtime.evaluate"),
                {{QStringLiteral("expression"),
                    t % 2 == 0 ? QStringLiteral("document.getElementById('agree').click()")
                               : QStringLiteral("document.getElementById('oppose').click()")}},
                phone->session());
            if (!waitFor([&] { return arrivals.size() > before; }, 5000))
                return fail("a click never reached the big screen");
            clicks.push_back(double(arrivals.back() - clicked) / 1e6);
            tamsel::test::settle(30);
        }
    }
    // The browser's phones have left; their numbers are free for the 99.
    tamsel::test::settle(1000);
    // The relay's lines for the taps only (the clicks follow them).
    std::vector<double> relayOwn;
    for (const QByteArray& line : relayOut.split('\n'))
        if (line.startsWith("VOTE ") && relayOwn.size() < std::size_t(kTaps))
            relayOwn.push_back(line.mid(5).toDouble());

    // 99 phones from 50 addresses, beating every 2 s as the page does.
    std::vector<std::unique_ptr<RawPhone>> phones;
    const QByteArray path = url.path().toLatin1() + "/ws";
    for (int p = 0; p < kPhones; ++p) {
        phones.push_back(std::make_unique<RawPhone>(QStringLiteral("127.0.7.%1").arg(1 + p / 2)));
        if (!phones.back()->open(quint16(url.port()), path) || phones.back()->waitSeat() == 0)
            return fail("a phone of the 99 was not seated");
    }
    int beat = 0;
    const Sample full = sample(relay.processId(), [&] {
        // Each phone every two seconds, spread over the interval.
        for (int p = beat % 20; p < kPhones; p += 20)
            phones[std::size_t(p)]->beat();
        ++beat;
    });
    const bool allThere = std::none_of(phones.begin(), phones.end(), [](const auto& p) { return p->closed(); });

    std::printf("tap on the page to the vote's read on the big screen, %d taps: median %.2f ms, 90%% %.2f ms\n",
        kTaps, percentile(taps, 0.5), percentile(taps, 0.9));
    std::printf("the relay's own time for the same votes (%zu): median %.3f ms, 90%% %.3f ms\n", relayOwn.size(),
        percentile(relayOwn, 0.5), percentile(relayOwn, 0.9));
    std::printf("the page's own click to the read (no touch handling), %d clicks: median %.2f ms, 90%% %.2f ms\n",
        kTaps, percentile(clicks, 0.5), percentile(clicks, 0.9));
    std::printf("opening the link to the number on the page, %d fresh phones: median %.0f ms, 90%% %.0f ms\n",
        kScans, percentile(joins, 0.5), percentile(joins, 0.9));
    std::printf("relay alone: %.1f MiB resident, %.2f %% of a core over %d s\n", double(alone.rssKiB) / 1024.0,
        alone.cpuPercent, kSampleMs / 1000);
    std::printf("relay with %d phones connected and beating%s: %.1f MiB resident, %.2f %% of a core over %d s\n",
        kPhones, allThere ? "" : " (some were dropped!)", double(full.rssKiB) / 1024.0, full.cpuPercent,
        kSampleMs / 1000);
    phones.clear();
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
    return QApplication::arguments().contains(QStringLiteral("--relay")) ? runRelay() : runProbe();
}
