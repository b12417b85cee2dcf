// The widget's tick and paint.

#include "common/store/settingsstore.h"
#include "desk/start/countdown.h"
#include "desk/start/countdownwidget.h"
#include "tests/support/fakes.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace tamsel::desk;

void BM_ComputeCountdown(benchmark::State& state)
{
    const QDate today(2017, 4, 12);
    // Arg 1 picks an event years in the past and sets the age flag; arg 0 picks an event 19 days
    // ahead.
    const QDate event = state.range(0) ? QDate(2013, 9, 9) : QDate(2017, 5, 1);
    QTime now(13, 5, 9);
    QString detail = QStringLiteral("00小时00分00秒");
    for (auto _ : state) {
        CountdownText t = computeCountdown(today, now, event, state.range(0) == 1, detail);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_ComputeCountdown)->Arg(0)->Arg(1)->ArgNames({"age"});

// A loaded widget with fakes for the operating system.
struct LoadedWidget {
    // Declaration order is build order: the store needs storeDir, and the widget needs both dir
    // and the store.
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    tamsel::test::FakeServices fakes;
    tamsel::SettingsStore store{storeDir.path()};
    CountdownWidget form{dir.path(), store};

    LoadedWidget()
    {
        DeskSettings s;
        s.eventDate = QDate(2017, 5, 1);
        s.shadow = 1;
        s.mute = 1;
        // The settings are written to dir before load, which reads them from there.
        saveMset(s, dir.path());
        // The fake clock fixes the current moment, so every run counts down from the same start.
        fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)));
        form.load();
        // Stops the real tick timer, so ticks come only from the explicit calls in the loop.
        form.tickTimer().stop();
    }
};

void BM_WidgetTick(benchmark::State& state)
{
    LoadedWidget w;
    for (auto _ : state) {
        w.fakes.clock.advanceMs(100); // the seconds line changes every tenth tick
        w.form.tick();
    }
}
BENCHMARK(BM_WidgetTick);

void BM_WidgetPaint(benchmark::State& state)
{
    LoadedWidget w;
    QImage frame(w.form.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The frame is cleared every iteration because render draws over whatever the image holds.
        frame.fill(Qt::transparent);
        w.form.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    // The pixel count lets the paint time be read per pixel.
    state.counters["px"] = double(frame.width() * frame.height());
}
BENCHMARK(BM_WidgetPaint)->Unit(benchmark::kMillisecond);

} // namespace
