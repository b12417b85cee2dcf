// The desk's windows under a real window manager (openbox) on a virtual X
// display, with a compositor or without one and with no tray, as
// run_under_wm.sh sets them up: what a user of such a desktop sees and does.
// Places and states are read back from the X server; the pointer is the real
// one (xdotool).

#include "common/platform/x11desktop.h"
#include "common/store/settingsstore.h"
#include "desk/calendar/calendarwindow.h"
#include "desk/contest/contestwindow.h"
#include "desk/start/deskwindows.h"
#include "desk/start/countdownwidget.h"
#include "desk/widget/companionwindow.h"
#include "tests/support/cputime.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"
#include "tests/support/xdotool.h"
#include "tests/support/xwindowinfo.h"

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace tamsel;
using namespace tamsel::desk;
using tamsel::test::onScreen;
using tamsel::test::xdotool;

namespace {

bool compositorExpected()
{
    return qgetenv("TAMSEL_EXPECT_COMPOSITOR") == "1";
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000) || !test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 30000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

bool viewable(const QWidget& window)
{
    return onScreen(window).viewable;
}

QString property(const QWidget& window, const char* name)
{
    return run(
        QStringLiteral("xprop"), { QStringLiteral("-id"), QString::number(window.winId()), QString::fromLatin1(name) });
}

bool pointerTo(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// The share of pure black pixels where the window stands, as the screen shows it.
double blackShare(const QWidget& window)
{
    const QRect area(onScreen(window).origin, window.size());
    const QImage shot
        = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    if (shot.isNull())
        return 1;
    qint64 black = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xffffff) == 0)
                ++black;
    return double(black) / (double(shot.width()) * shot.height());
}

class DeskUnderWm : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes; // the tray has no notification area to live in
    SettingsStore store{storeDir.path()};
    std::unique_ptr<DeskWindows> windows;

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // xcompmgr may take the screen a moment after the window manager.
        ASSERT_TRUE(test::waitFor(
            [] { return platform::CompositorWatch::instance().running() == compositorExpected(); }, 10000))
            << "a compositor " << (compositorExpected() ? "was expected" : "runs");
        DeskSettings s;
        s.mute = 1;
        ASSERT_TRUE(saveMset(s, dir.path()));
    }

    void start(bool calendar = false)
    {
        if (calendar)
            store.setValue(kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"),
                           QStringLiteral("1"));
        windows = std::make_unique<DeskWindows>(dir.path(), store);
        windows->start();
        ASSERT_TRUE(test::waitFor([&] { return viewable(front()); }));
    }

    QWidget& front()
    {
        if (windows->calendarWindow() && windows->calendarWindow()->isVisible())
            return *windows->calendarWindow();
        return windows->countdownWidget();
    }

    void TearDown() override
    {
        if (windows)
            windows->trayMenu().hide();
    }
};

} // namespace

// Without a compositor a see-through pixel is black: the windows draw their
// picture themselves. With one, the faded picture shows from behind.
TEST_F(DeskUnderWm, NoBlackBoxWithOrWithoutCompositor)
{
    struct Case {
        const char* view;
        bool calendar;
        double mostBlack; // the calendar's numbers and week header are black
    };
    for (const Case& c : {Case{"widget", false, 0.05}, Case{"calendar", true, 0.2}}) {
        SCOPED_TRACE(c.view);
        windows.reset();
        start(c.calendar);
        QWidget& window = front();
        double share = 1;
        EXPECT_TRUE(test::waitFor([&] { return (share = blackShare(window)) < c.mostBlack; }, 5000));
        std::cout << c.view << (compositorExpected() ? " with" : " without") << " a compositor: "
                  << share * 100 << " % of its pixels pure black\n";
    }
}

TEST_F(DeskUnderWm, FollowsACompositorThatStartsAndStops)
{
    // It starts a compositor of its own, so it runs where none is up.
    ASSERT_FALSE(compositorExpected()) << "run it without a compositor";
    start();
    QProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    EXPECT_TRUE(test::waitFor([] { return platform::compositorRunning(); }, 10000));
    compositor.kill();
    compositor.waitForFinished(5000);
    EXPECT_TRUE(test::waitFor([] { return !platform::compositorRunning(); }, 10000));
    // The widget drew its own picture again once the compositor was gone.
    double share = 1;
    EXPECT_TRUE(test::waitFor([&] { return (share = blackShare(windows->countdownWidget())) < 0.05; }, 5000)) << share;
}

// A right click opens the menu on every window (there is no tray) and moves
// nothing; only the left button moves a window.
TEST_F(DeskUnderWm, RightClickOpensTheMenuAndMovesNothing)
{
    struct Case {
        const char* window;
        std::function<QWidget&(DeskWindows&)> open;
        QPoint inside;
    };
    const Case cases[] = {
        {"widget", [](DeskWindows& w) -> QWidget& { return w.countdownWidget(); }, {120, 120}},
        {"calendar",
         [](DeskWindows& w) -> QWidget& {
             w.menuCommand(MenuViewSwitch);
             return *w.calendarWindow();
         },
         {200, 250}},
        {"contest window",
         [](DeskWindows& w) -> QWidget& {
             w.openContest();
             return *w.contestWindow();
         },
         {300, 40}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget& window = c.open(*windows);
        ASSERT_TRUE(test::waitFor([&] { return viewable(window); }));
        const QPoint origin = onScreen(window).origin;
        ASSERT_TRUE(pointerTo(origin + c.inside));
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        EXPECT_TRUE(test::waitFor([&] { return windows->trayMenu().isVisible(); }, 5000));
        windows->trayMenu().hide();
        ASSERT_TRUE(pointerTo(origin + c.inside + QPoint(150, 80)));
        test::settle(300);
        EXPECT_EQ(onScreen(window).origin, origin) << "the window went with the pointer";
    }
}

// Every way of bringing a window forward restores it when it is minimised.
TEST_F(DeskUnderWm, MinimisedWindowsComeBack)
{
    struct Case {
        const char* path;
        bool calendar;
        std::function<QWidget&(DeskWindows&)> window;
        std::function<void(DeskWindows&)> bringBack;
    };
    const auto widget = [](DeskWindows& w) -> QWidget& { return w.countdownWidget(); };
    const auto calendar = [](DeskWindows& w) -> QWidget& { return *w.calendarWindow(); };
    const Case cases[] = {
        {"the tray's left click on the widget", false, widget, [](DeskWindows& w) { w.showCurrentView(); }},
        {"a second start", false, widget, [](DeskWindows& w) { w.bringCurrentViewToFront(); }},
        {"主要设置", false, widget, [](DeskWindows& w) { w.menuCommand(MenuSettings); }},
        {"the tray's left click on the calendar", true, calendar, [](DeskWindows& w) { w.showCurrentView(); }},
        {"比赛记时", false,
         [](DeskWindows& w) -> QWidget& {
             w.openContest();
             return *w.contestWindow();
         },
         [](DeskWindows& w) { w.openContest(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        windows.reset();
        start(c.calendar);
        QWidget& window = c.window(*windows);
        ASSERT_TRUE(test::waitFor([&] { return viewable(window); }));
        window.showMinimized();
        ASSERT_TRUE(test::waitFor([&] { return !viewable(window); })) << "the window manager kept it up";
        c.bringBack(*windows);
        EXPECT_TRUE(test::waitFor([&] { return viewable(window); }, 5000));
    }
}

// openbox reports no moves until its interactive move ends: the companion
// still keeps up with the widget while the button is held.
TEST_F(DeskUnderWm, TheCompanionKeepsUpDuringTheWindowManagersMove)
{
    start();
    CountdownWidget& form = windows->countdownWidget();
    CompanionWindow& companion = form.companion();
    form.tickTimer().stop(); // only the drag repaints
    ASSERT_TRUE(test::waitFor([&] { return onScreen(companion).origin == onScreen(form).origin; }));
    const QPoint from = onScreen(form).origin;

    constexpr int kMoves = 120; // two seconds, 2 px left and 1 px down each
    const QPoint grab = from + QPoint(200, 150);
    QStringList args{QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= kMoves; ++i)
        args << QStringLiteral("mousemove") << QString::number(grab.x() - 2 * i) << QString::number(grab.y() + i)
             << QStringLiteral("sleep") << QStringLiteral("0.016");
    const double cpuBefore = test::processCpuMs();
    ASSERT_TRUE(xdotool(args));
    const double cpu = test::processCpuMs() - cpuBefore;

    // The button is still held: the window manager is mid-move.
    const QPoint widgetAt = onScreen(form).origin;
    const QPoint companionAt = onScreen(companion).origin;
    std::cout << "mid-drag under openbox: widget at " << widgetAt.x() << "," << widgetAt.y() << ", companion at "
              << companionAt.x() << "," << companionAt.y() << "; CPU of the 2 s drag " << cpu << " ms\n";
    EXPECT_NE(widgetAt, from) << "the window manager did not move the widget";
    EXPECT_TRUE(test::waitFor([&] { return onScreen(companion).origin == onScreen(form).origin; }, 1000))
        << "mid-drag distance " << (companionAt - widgetAt).manhattanLength();

    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(test::waitFor([&] { return onScreen(companion).origin == onScreen(form).origin; }, 3000));
    EXPECT_EQ(form.pos(), onScreen(form).origin) << "Qt heard of the move's end";
}

// The views (the widget with its companion, the calendar) stay out of the
// taskbar and the pager; every window carries the program's icon.
TEST_F(DeskUnderWm, TaskbarStatesAndIcons)
{
    start();
    for (QWidget* w : { static_cast<QWidget*>(&windows->countdownWidget()),
             static_cast<QWidget*>(&windows->countdownWidget().companion()) }) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QString states = property(*w, "_NET_WM_STATE");
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << states.toStdString();
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << states.toStdString();
        EXPECT_TRUE(property(*w, "_NET_WM_ICON").contains(QStringLiteral("Icon ("))) << "no icon";
    }
    windows->openContest();
    ASSERT_TRUE(test::waitFor([&] { return viewable(*windows->contestWindow()); }));
    EXPECT_TRUE(property(*windows->contestWindow(), "_NET_WM_ICON").contains(QStringLiteral("Icon (")));
    windows->closeContest();
    windows->menuCommand(MenuViewSwitch);
    ASSERT_TRUE(test::waitFor([&] { return viewable(*windows->calendarWindow()); }));
    EXPECT_TRUE(property(*windows->calendarWindow(), "_NET_WM_ICON").contains(QStringLiteral("Icon (")));
    EXPECT_TRUE(property(*windows->calendarWindow(), "_NET_WM_STATE").contains(QStringLiteral("SKIP_TASKBAR")));
}
