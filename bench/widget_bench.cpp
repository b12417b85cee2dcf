// Opening the settings panel with many fonts and pictures, and the pair
// following a drag.

#include "common/store/settingsstore.h"
#include "desk/start/countdownwidget.h"
#include "desk/widget/companionfollow.h"
#include "desk/widget/fontcombo.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/settingspanel.h"
#include "tests/support/fakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace tamsel::desk;

// A folder of `count` picture files (empty: listing never opens them).
const QString& pictureFolder(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < count; ++i)
            QFile(folder->filePath(QStringLiteral("picture%1.jpg").arg(i, 5, 10, QLatin1Char('0'))))
                .open(QIODevice::WriteOnly);
    }
    static QString path;
    path = folder->path();
    return path;
}

QStringList fontNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Font Family %1").arg(i, 4, 10, QLatin1Char('0'));
    names << QStringLiteral("黑体");
    return names;
}

struct Widget {
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    tamsel::test::FakeServices fakes;
    tamsel::SettingsStore store{storeDir.path()};
    std::unique_ptr<CountdownWidget> form;

    Widget(int fonts, int files)
    {
        fakes.fonts.names = fontNames(fonts);
        DeskSettings s;
        s.mute = 1;
        s.pictureDir = pictureFolder(files) + u'/';
        s.pictureFile = QStringLiteral("picture00001.jpg");
        saveMset(s, dir.path());
        form = std::make_unique<CountdownWidget>(dir.path(), store);
        form->load();
        form->tickTimer().stop();
    }
};

// From the tray command to a painted panel, with the lists still filling
// behind it. Args: installed fonts, files in the picture folder.
void BM_OpenSettingsPanel(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Widget w(int(state.range(0)), int(state.range(1)));
        state.ResumeTiming();
        w.form->enterSettingsMode(false);
        w.form->settingsPanel().fontCombo->showPopup(); // the font list starts filling
        QCoreApplication::processEvents();
        QImage frame(w.form->size(), QImage::Format_ARGB32_Premultiplied);
        w.form->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        w.form->settingsPanel().fontCombo->hidePopup();
        w.form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSettingsPanel)
    ->Args({ 3, 0 })
    ->Args({ 2000, 5000 })
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({ "fonts", "files" });

// The whole fill that the event loop spreads out in slices.
void BM_FillPanelLists(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Widget w(int(state.range(0)), int(state.range(1)));
        w.form->enterSettingsMode(false);
        state.ResumeTiming();
        w.form->settingsPanel().fontCombo->fill();
        w.form->settingsPanel().finishFills();
        state.PauseTiming();
        w.form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillPanelLists)
    ->Args({ 3, 0 })
    ->Args({ 2000, 5000 })
    ->Unit(benchmark::kMillisecond)
    ->ArgNames({ "fonts", "files" });

// One pointer move of a drag: the widget moves and the companion follows.
void BM_DragMove(benchmark::State& state)
{
    Widget w(3, 0);
    CountdownWidget& form = *w.form;
    const QPointF at(100, 100);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, form.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &press);
    int step = 0;
    for (auto _ : state) {
        const QPoint global = QPoint(400, 300) + QPoint(step % 200, step % 100);
        ++step;
        QMouseEvent move(QEvent::MouseMove, QPointF(form.mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &move);
        benchmark::DoNotOptimize(form.companion().pos());
    }
}
BENCHMARK(BM_DragMove);

} // namespace
