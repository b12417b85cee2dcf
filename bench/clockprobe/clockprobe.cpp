// tamselclockprobe [--runs N] [--seconds S] [--size WxH]
//
// The contest clock counting full screen against a plain Qt clock of the
// same size (tamselclockfloor), each in a process of its own on the same
// display, taking turns: prints the share of a core each uses, their ratio
// (contest ÷ plain), and how far the shown hundredths ever were from the
// true time of the count.
//
// With --contest: the contest window counting down from one hour, full
// screen; with --check it also samples its own display every millisecond
// for a while and prints the worst distance from the true count.

#include "common/platform/services.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

QSize parseSize(const QString& text)
{
    const QStringList p = text.split(u'x');
    return { p.value(0).toInt(), p.value(1).toInt() };
}

// Centiseconds shown by the clock and hundredths displays; -1 when they
// show no count ("时间到！").
qint64 shownCentiseconds(const QString& clock, const QString& hundredths)
{
    const QStringList p = clock.split(u':');
    if (p.size() != 3 || !hundredths.startsWith(u':'))
        return -1;
    return p[0].toLongLong() * 360000 + p[1].toLongLong() * 6000 + p[2].toLongLong() * 100
        + hundredths.mid(1).toLongLong();
}

int runContest(QSize screen, bool check)
{
    QTemporaryDir dir;
    tamsel::contest::SilentContestPrompts prompts;
    tamsel::contest::ContestWindow form(dir.path());
    form.setPrompts(&prompts);
    form.setScreenSize(screen);
    form.load();
    form.show();
    form.openSettingsPanel();
    form.hoursBox->setText(QStringLiteral("1"));
    form.fullScreenCheck->setChecked(true);
    form.confirmSettings();
    form.closeSettingsPanel();
    // The operator starts a window that is already on screen.
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    QTest::qWait(500);
    const qint64 started = tamsel::platform::services().clock->tickMs();
    form.startClock();
    std::vector<double> ahead;
    qint64 worstAt = 0;
    double worst = -1e9;
    int late = 0;
    QTimer sample;
    if (check) {
        // Every millisecond: the distance between the count shown and the true one.
        sample.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sample, &QTimer::timeout, [&] {
            const qint64 now = tamsel::platform::services().clock->tickMs();
            const qint64 shown = shownCentiseconds(form.clockLabel->text(), form.hundredthsLabel->text());
            if (shown < 0)
                return;
            const double trueMs = 3600.0 * 1000 - double(now - started);
            // A count down shows the hundredth it is in: 0 to 9 ms ahead of the true time,
            // 10 when the sample came in the same millisecond as, but before, the tick.
            const double a = double(shown) * 10 - trueMs;
            ahead.push_back(a);
            late += a > 10 || a < 0;
            if (a > worst) {
                worst = a;
                worstAt = now - started;
            }
        });
        sample.start(1);
        QTimer::singleShot(3000, [&] {
            std::sort(ahead.begin(), ahead.end());
            const auto at
                = [&](double q) { return ahead.empty() ? 0.0 : ahead[std::size_t(q * double(ahead.size() - 1))]; };
            std::printf("ahead median %.1f ms, p99 %.1f ms, worst %.1f ms (%lld ms into the count) over %zu "
                        "samples, %d more than 10 ms away\n",
                at(0.5), at(0.99), at(1.0), static_cast<long long>(worstAt), ahead.size(), late);
            std::fflush(stdout);
            QApplication::quit();
        });
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

// User and system time of a process so far, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (f.value(11).toDouble() + f.value(12).toDouble()) / ticks;
}

// Starts a program, lets it settle, and returns the share of a core it uses.
double coreShare(const QString& program, const QStringList& args, int seconds)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    QThread::msleep(2000); // past start-up and the first frames
    const double before = cpuSeconds(p.processId());
    QElapsedTimer wall;
    wall.start();
    QThread::msleep(unsigned(seconds) * 1000);
    const double used = cpuSeconds(p.processId()) - before;
    const double share = 100.0 * used / (double(wall.nsecsElapsed()) / 1e9);
    p.kill();
    p.waitForFinished(5000);
    return share;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const auto option = [&](const char* name, const QString& fallback) {
        const qsizetype i = args.indexOf(QString::fromLatin1(name));
        return i >= 0 ? args.value(i + 1, fallback) : fallback;
    };
    const QSize screen = parseSize(option("--size", QStringLiteral("1920x1080")));
    if (args.contains(QStringLiteral("--contest")))
        return runContest(screen, args.contains(QStringLiteral("--check")));

    const int runs = option("--runs", QStringLiteral("3")).toInt();
    const int seconds = option("--seconds", QStringLiteral("5")).toInt();
    const QString sizeText = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    const QString floor = QApplication::applicationDirPath() + QStringLiteral("/../floor/tamselclockfloor");
    std::vector<double> plain, contest;
    for (int r = 0; r < runs; ++r) {
        plain.push_back(coreShare(floor, { sizeText }, seconds));
        contest.push_back(coreShare(QApplication::applicationFilePath(),
            { QStringLiteral("--contest"), QStringLiteral("--size"), sizeText }, seconds));
        std::printf("run %d: plain clock %.1f %%, contest clock %.1f %% of a core\n", r + 1, plain.back(),
            contest.back());
    }
    const double p = median(plain), c = median(contest);
    std::printf("clock at %s, median of %d runs of %d s: plain %.1f %%, contest %.1f %%, ratio %.2f\n",
        qPrintable(sizeText), runs, seconds, p, c, p > 0 ? c / p : 0.0);

    QProcess check;
    check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    check.start(QApplication::applicationFilePath(),
        { QStringLiteral("--contest"), QStringLiteral("--check"), QStringLiteral("--size"), sizeText });
    check.waitForFinished(30000);
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("ahead "));
    std::printf("count shown against the true count, sampled every ms: %s\n",
        at >= 0 ? qPrintable(out.mid(at).trimmed()) : "(no answer)");
    return 0;
}
