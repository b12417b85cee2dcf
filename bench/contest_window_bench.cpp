// Repainting the contest window full screen with what a contest leaves on
// it, against the floor of filling a bare window of the same size.

#ifdef TAMSEL_BENCH_GUI

#include "common/link/contestlink.h"
#include "common/platform/services.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/contestwindow.h"
#include "tests/support/fakes.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using tamsel::contest::ContestWindow;
using tamsel::link::ContestLink;

const QSize kScreen(1920, 1080);

// The contest window loaded and switched to full screen through its panel.
struct FullScreenContest {
    tamsel::test::FakeServices fakes;
    QTemporaryDir dir;
    tamsel::contest::SilentContestPrompts prompts;
    ContestWindow form { dir.path() };

    explicit FullScreenContest(const QString& hours = QStringLiteral("00"))
    {
        form.setPrompts(&prompts);
        form.setScreenSize(kScreen);
        form.load();
        form.show();
        form.openSettingsPanel();
        form.hoursBox->setText(hours);
        form.fullScreenCheck->setChecked(true);
        form.confirmSettings();
        form.closeSettingsPanel();
        form.resize(kScreen);
    }
};

// A bare window filled with one colour: the least a repaint can cost.
class Plain final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(208, 233, 248)); }
};

void render(benchmark::State& state, QWidget& window)
{
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["px"] = double(frame.width() * frame.height());
}

void BM_ContestRepaintFloor(benchmark::State& state)
{
    Plain window;
    window.resize(kScreen);
    render(state, window);
}
BENCHMARK(BM_ContestRepaintFloor)->Unit(benchmark::kMillisecond);

// Full screen with `votes` judges' marks and `lines` printed lines.
void BM_ContestRepaint(benchmark::State& state)
{
    FullScreenContest contest;
    ContestWindow& form = contest.form;
    for (std::int64_t i = 0; i < state.range(1); ++i)
        form.handleMessage(ContestLink::dispatchBigScreen(ContestLink::linkGreeting()));
    for (std::int64_t j = 1; j <= state.range(0); ++j)
        form.handleMessage(ContestLink::dispatchBigScreen(ContestLink::vote(j % 3 != 0, QString::number(j))));
    render(state, form);
}
BENCHMARK(BM_ContestRepaint)
    ->Args({ 0, 0 })
    ->Args({ 50, 40 })
    ->ArgNames({ "votes", "lines" })
    ->Unit(benchmark::kMillisecond);

// ----- CPU while counting -----------------------------------------------------------

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop for `ms` and reports the share of one core used.
void measureCpu(benchmark::State& state, int ms)
{
    for (auto _ : state) {
        const double before = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["core%"] = 100.0 * (processCpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
    }
}

constexpr int kCpuWindowMs = 3000;

// The floor: a bare window whose label shows a new text every 10 ms.
void BM_CountingCpuFloor(benchmark::State& state)
{
    QWidget window;
    window.resize(kScreen);
    QLabel label(&window);
    label.setFont(QFont(QStringLiteral("黑体"), 210, QFont::Bold));
    label.setGeometry(240, 432, 1400, 400);
    window.show();
    int n = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { label.setText(QString::number(++n)); });
    timer.start(10);
    measureCpu(state, kCpuWindowMs);
}
BENCHMARK(BM_CountingCpuFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The contest window counting down full screen, exact to the hundredth.
void BM_CountingCpu(benchmark::State& state)
{
    FullScreenContest contest(QStringLiteral("1"));
    // The real clock: the display changes every hundredth.
    tamsel::platform::resetServices();
    contest.form.startClock();
    measureCpu(state, kCpuWindowMs);
    contest.form.stopClock();
}
BENCHMARK(BM_CountingCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

#endif
