#pragma once

// What the relay probes share: the relay window in a process of its own, a
// big screen that times the votes it reads, and the percentiles they print.

#include "common/link/contestlink.h"
#include "common/link/socketarray.h"
#include "hub/relaywindow.h"
#include "tests/support/eventwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace tamsel::probe {

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The relay window on loopback, dialling the big screen at once; `more`
// sees it before the event loop runs. The process ends when its parent (the
// probe) goes.
inline int runRelayChild(const std::function<void(hub::RelayWindow&)>& more = {})
{
    const QString loopback = QStringLiteral("127.0.0.1");
    hub::RelayWindow relay;
    relay.load();
    relay.screenAddressBox->setText(loopback);
    relay.judgeAddressBox->setText(loopback);
    relay.show();
    relay.connectScreenButton->click();
    if (more)
        more(relay);
    const pid_t parent = getppid();
    QTimer orphan;
    QObject::connect(&orphan, &QTimer::timeout, [parent] {
        if (getppid() != parent)
            QCoreApplication::quit();
    });
    orphan.start(200);
    return QApplication::exec();
}

// Starts this program again with --relay, as the relay under measure.
inline bool startRelayChild(QProcess& relay)
{
    relay.setProgram(QCoreApplication::applicationFilePath());
    relay.setArguments({QStringLiteral("--relay")});
    relay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    relay.start();
    return relay.waitForStarted(5000);
}

// The big screen on 127.0.0.1:11000: greets the relay and notes on `clock`
// when each vote is read.
class TimedScreen {
public:
    TimedScreen()
    {
        clock.start();
        QObject::connect(&sock, &link::SocketArray::connectionRequest, [this](int, int id) {
            const int i = sock.highestClosed() != 0 ? sock.highestClosed() : sock.add();
            if (sock[i].accept(id))
                sock[i].send(link::ContestLink::linkGreeting());
        });
        QObject::connect(&sock, &link::SocketArray::dataArrival, [this](int i, qint64) {
            const qint64 now = clock.nsecsElapsed();
            const QByteArray read = sock[i].read();
            if (read == "ljcg")
                ++greetings;
            else if (read.startsWith("@#toup"))
                arrivals.push_back(now);
        });
        sock[0].listen(link::ContestLink::kBigScreenPort, QHostAddress(QHostAddress::LocalHost));
    }
    // Whether it listens; if not, `program` says so on standard error.
    bool listening(const char* program) const
    {
        const bool up = sock[0].state() == link::TcpLink::State::Listening;
        if (!up)
            std::fprintf(stderr, "%s: port 11000 is taken\n", program);
        return up;
    }

    QElapsedTimer clock;
    link::SocketArray sock;
    int greetings = 0;
    std::vector<qint64> arrivals; // ns on the clock, a vote each
};

// The timed big screen and the relay child linked to it.
struct ProbedRelay {
    TimedScreen screen;
    QProcess relay;
    // False, said on standard error for `program`, when the screen cannot
    // listen or the relay does not link within 10 s; `ready` may ask for
    // more before the relay counts as up.
    bool start(const char* program, const std::function<bool()>& ready = {})
    {
        if (!screen.listening(program))
            return false;
        if (!startRelayChild(relay)
            || !test::waitFor([&] { return screen.greetings > 0 && (!ready || ready()); }, 10000)) {
            std::fprintf(stderr, "%s: the relay did not link to the big screen\n", program);
            return false;
        }
        return true;
    }
};

} // namespace tamsel::probe
