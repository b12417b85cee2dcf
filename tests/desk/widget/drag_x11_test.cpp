// Drags the widget with the real pointer on an X display that has no window
// manager (run by run_on_xvfb.sh) and reads both windows' places back from
// the window system.

#include "tests/support/paintcounter.h"
#include "common/store/settingsstore.h"
#include "desk/start/countdownwidget.h"
#include "desk/widget/companionwindow.h"
#include "tests/support/eventwait.h"
#include "tests/support/cputime.h"
#include "tests/support/fakes.h"
#include "tests/support/xdotool.h"
#include "tests/support/xwindowinfo.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// Where the X server has the window: absolute upper-left corner.
QPoint placeOnScreen(const QWidget& window)
{
    return test::onScreen(window).origin;
}

using tamsel::test::PaintCounter;

} // namespace

TEST(DragOnX11, WidgetAndCompanionEndAtTheSamePlace)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store(storeDir.path());
    DeskSettings s;
    s.mute = 1;
    ASSERT_TRUE(saveMset(s, dir.path()));
    CountdownWidget form(dir.path(), store);
    form.load();
    form.tickTimer().stop(); // only the drag repaints
    form.move(600, 200);
    ASSERT_TRUE(test::waitFor([&] { return placeOnScreen(form) == QPoint(600, 200); }));
    ASSERT_TRUE(test::waitFor([&] { return placeOnScreen(form.companion()) == QPoint(600, 200); }));
    test::settle(300);

    // Two seconds of dragging: 120 pointer moves, 2 px right and 1 px down each.
    constexpr int kMoves = 120;
    QStringList args{QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("300"),
                     QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= kMoves; ++i)
        args << QStringLiteral("mousemove") << QString::number(700 + 2 * i) << QString::number(300 + i)
             << QStringLiteral("sleep") << QStringLiteral("0.016");
    args << QStringLiteral("mouseup") << QStringLiteral("1");

    PaintCounter widgetPaints;
    PaintCounter companionPaints;
    form.installEventFilter(&widgetPaints);
    form.companion().installEventFilter(&companionPaints);
    const double cpuBefore = test::processCpuMs();
    ASSERT_TRUE(test::xdotool(args));
    test::settle(300);
    const double cpu = test::processCpuMs() - cpuBefore;

    const QPoint expected(600 + 2 * kMoves, 200 + kMoves);
    EXPECT_TRUE(test::waitFor([&] { return placeOnScreen(form) == expected; }, 3000)) << placeOnScreen(form).x();
    EXPECT_EQ(placeOnScreen(form.companion()), placeOnScreen(form));
    // Moving the pair never costs more than one repaint of each per pointer move.
    EXPECT_LE(widgetPaints.paints, kMoves);
    EXPECT_LE(companionPaints.paints, kMoves);
    std::cout << "drag of " << kMoves << " pointer moves: widget repaints " << widgetPaints.paints
              << ", companion repaints " << companionPaints.paints << ", CPU " << cpu << " ms (over about 2.5 s)\n";
}
