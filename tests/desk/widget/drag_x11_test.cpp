// Drags the widget and the calendar with the real pointer on an X display
// that has no window manager (run by run_on_xvfb.sh, at scale 1 and as a
// HiDPI display) and reads both windows' places back from the window system,
// in device pixels.

#include "tests/support/paintcounter.h"
#include "common/store/settingsstore.h"
#include "desk/calendar/calendarwindow.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/deskwindows.h"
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

#include <cmath>
#include <iostream>

using namespace tamsel;
using namespace tamsel::desk;
using tamsel::test::onScreen;

namespace {

// Where the X server has the window: absolute upper-left corner, device pixels.
QPoint placeOnScreen(const QWidget& window)
{
    return onScreen(window).origin;
}

// Pointer moves from `from` (device pixels), 2 px right and 1 px down each,
// one every 16 ms; the button goes down before the first.
QStringList dragMoves(QPoint from, int first, int last)
{
    QStringList args;
    for (int i = first; i <= last; ++i)
        args << QStringLiteral("mousemove") << QString::number(from.x() + 2 * i) << QString::number(from.y() + i)
             << QStringLiteral("sleep") << QStringLiteral("0.016");
    return args;
}

// How far apart the two windows stand (device pixels), once the picture had
// a moment to catch up.
int distanceApart(const QWidget& a, const QWidget& b)
{
    int apart = -1;
    test::waitFor([&] { return (apart = (placeOnScreen(a) - placeOnScreen(b)).manhattanLength()) == 0; }, 1000);
    return apart;
}

using tamsel::test::PaintCounter;

struct DragCase {
    const char* view;
    bool calendar;
    QPoint grab; // where the pointer takes the window, in its own pixels
};

} // namespace

// The picture keeps to the front window all through a drag and ends where
// it ends; on a HiDPI display the window system's device pixels are not
// Qt's.
TEST(DragOnX11, PictureStaysBehindTheFrontWindowAllThroughTheDrag)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const qreal ratio = test::deviceRatio();
    for (const DragCase& c : {DragCase{"widget", false, {100, 100}}, DragCase{"calendar", true, {100, 30}}}) {
        SCOPED_TRACE(c.view);
        QTemporaryDir dir;
        QTemporaryDir storeDir;
        test::FakeServices fakes;
        SettingsStore store(storeDir.path());
        DeskSettings s;
        s.mute = 1;
        ASSERT_TRUE(saveMset(s, dir.path()));
        if (c.calendar)
            store.setValue(kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"),
                           QStringLiteral("1"));
        DeskWindows windows(dir.path(), store);
        windows.start();
        CountdownWidget& form = windows.countdownWidget();
        form.tickTimer().stop(); // only the drag repaints
        QWidget& front = c.calendar ? static_cast<QWidget&>(*windows.calendarWindow()) : form;
        CompanionWindow& companion = form.companion();
        front.move(600, 200);
        const QPoint start = test::toDevice(QPoint(600, 200));
        ASSERT_TRUE(test::waitFor([&] { return placeOnScreen(front) == start; })) << placeOnScreen(front).x();
        ASSERT_TRUE(test::waitFor([&] { return placeOnScreen(companion) == start; }))
            << "before the drag the picture stood at " << placeOnScreen(companion).x() << ","
            << placeOnScreen(companion).y();
        test::settle(300);

        // Two seconds of dragging: 120 pointer moves of 2 device pixels right
        // and 1 down; halfway the button is still held.
        constexpr int kMoves = 120;
        const QPoint grab = start + test::toDevice(c.grab);
        PaintCounter frontPaints;
        PaintCounter companionPaints;
        front.installEventFilter(&frontPaints);
        companion.installEventFilter(&companionPaints);
        const double cpuBefore = test::processCpuMs();
        ASSERT_TRUE(test::xdotool(QStringList{QStringLiteral("mousemove"), QString::number(grab.x()),
                                              QString::number(grab.y()), QStringLiteral("sleep"),
                                              QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1")}
                                  + dragMoves(grab, 1, kMoves / 2)));
        const QPoint midFront = placeOnScreen(front);
        const int midApart = distanceApart(front, companion);
        ASSERT_TRUE(test::xdotool(dragMoves(grab, kMoves / 2 + 1, kMoves)
                                  << QStringLiteral("mouseup") << QStringLiteral("1")));
        test::settle(300);
        const double cpu = test::processCpuMs() - cpuBefore;

        std::cout << c.view << " at scale " << ratio << " without a window manager: mid-drag at " << midFront.x()
                  << "," << midFront.y() << ", picture " << midApart << " px away\n";
        EXPECT_NE(midFront, start) << "the drag did not move the window";
        EXPECT_EQ(midApart, 0) << "the picture left the window during the drag";
        // A device pixel of the pointer is a fraction of Qt's at a fractional
        // scale: the window ends within one of where the pointer took it.
        const QPoint expected = start + QPoint(2 * kMoves, kMoves);
        const int slack = ratio == std::floor(ratio) ? 0 : 1;
        EXPECT_TRUE(test::waitFor(
            [&] {
                const QPoint off = placeOnScreen(front) - expected;
                return std::abs(off.x()) <= slack && std::abs(off.y()) <= slack;
            },
            3000))
            << placeOnScreen(front).x() << "," << placeOnScreen(front).y();
        EXPECT_EQ(placeOnScreen(companion), placeOnScreen(front));
        // Moving the pair never costs more than one repaint of each per pointer move.
        EXPECT_LE(frontPaints.paints, kMoves);
        EXPECT_LE(companionPaints.paints, kMoves);
        std::cout << c.view << " drag of " << kMoves << " pointer moves: window repaints " << frontPaints.paints
                  << ", picture repaints " << companionPaints.paints << ", CPU " << cpu << " ms (over about 2.5 s)\n";
    }
}
