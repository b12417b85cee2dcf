// Repainting the contest window full screen with what a contest leaves on
// it, against the floor of filling a bare window of the same size.

#ifdef TAMSEL_BENCH_GUI

#include "common/link/contestlink.h"
#include "desk/contest/contestprompts.h"
#include "desk/contest/form4.h"
#include "tests/support/fakes.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using tamsel::contest::Form4;
using tamsel::link::ContestLink;

const QSize kScreen(1920, 1080);

struct QuietPrompts final : tamsel::contest::ContestPrompts {
    void showMessage(QWidget*, const QString&) override {}
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    std::optional<QString> askText(QWidget*, const QString&) override { return std::nullopt; }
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
    tamsel::test::FakeServices fakes;
    QTemporaryDir dir;
    QuietPrompts prompts;
    Form4 form(dir.path());
    form.setPrompts(&prompts);
    form.setScreenSize(kScreen);
    form.Form_Load();
    form.Command3_Click();
    form.Check5->setChecked(true);
    form.Command4_Click();
    form.Command8_Click();
    form.resize(kScreen);
    for (std::int64_t i = 0; i < state.range(1); ++i)
        form.handleMessage(ContestLink::dispatchBigScreen(ContestLink::linkGreeting()));
    for (std::int64_t j = 1; j <= state.range(0); ++j)
        form.handleMessage(ContestLink::dispatchBigScreen(ContestLink::vote(j % 3 != 0, QString::number(j))));
    render(state, form);
}
BENCHMARK(BM_ContestRepaint)->Args({0, 0})->Args({50, 40})->ArgNames({"votes", "lines"})->Unit(benchmark::kMillisecond);

} // namespace

#endif
