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
#include "tests/desk/start/fadedpicture.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"
#include "tests/support/xdotool.h"
#include "tests/support/xwindowinfo.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <algorithm>
#include <iostream>
#include <string>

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

std::string describe(const test::OnScreen& s)
{
    return std::to_string(s.size.width()) + "x" + std::to_string(s.size.height()) + " at "
        + std::to_string(s.origin.x()) + "," + std::to_string(s.origin.y()) + (s.viewable ? "" : ", not shown");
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

// Where the window stands, as the screen shows it.
QImage screenAt(const QWidget& window)
{
    // Qt grabs in its own pixels; X gives the place in device pixels.
    const QRect area(onScreen(window).origin / test::deviceRatio(), window.size());
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// What a grab of the window holds: the share of pure black pixels, of
// pixels within a few steps of `ground` in each channel, and the most
// common colour.
struct ShotFigures {
    double black = 1;
    double ground = 0;
    QRgb commonest = 0;
};
ShotFigures figuresOf(const QImage& shot, QColor ground)
{
    ShotFigures f;
    if (shot.isNull())
        return f;
    qint64 black = 0, nearGround = 0;
    std::map<QRgb, qint64> counts;
    const auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y) & 0xffffff;
            black += p == 0;
            nearGround += near(qRed(p), ground.red()) && near(qGreen(p), ground.green()) && near(qBlue(p), ground.blue());
            ++counts[p];
        }
    const double all = double(shot.width()) * shot.height();
    f.black = double(black) / all;
    f.ground = double(nearGround) / all;
    f.commonest = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    return f;
}

double blackShare(const QWidget& window)
{
    return figuresOf(screenAt(window), Qt::black).black;
}

// Counts the pointer leaving the watched window, as Qt hands it on.
struct LeaveCount : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Leave;
        return false;
    }
};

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

// A red picture at 50 %. Without a compositor a see-through pixel is black:
// the windows draw the picture themselves, half over their ground, which is
// what the user sees then (255, 0, 0 half over a light ground is a pink).
// With a compositor the faded picture shows from behind. No black box either
// way, and the grab holds what the window draws: the calendar's black day
// numbers are in it.
TEST_F(DeskUnderWm, TheFadedPictureShowsAndNoBlackBox)
{
    ASSERT_TRUE(test::setUpRedPictureAtHalf(dir.path(), store));
    struct Case {
        const char* view;
        bool calendar;
        double leastBlack, mostBlack; // the calendar's numbers and week header are black
        double leastPicture; // share of the window where only the faded picture shows
    };
    for (const Case& c : {Case{"widget", false, 0, 0.05, 0.5}, Case{"calendar", true, 0.003, 0.2, 0.05}}) {
        SCOPED_TRACE(c.view);
        windows.reset();
        start(c.calendar);
        QWidget& window = front();
        const QColor half = test::redHalfOver(window);
        ShotFigures f;
        // With a compositor the picture's window shows the red from behind,
        // half over whatever is under it.
        const auto redShows = [&] {
            const QColor common(f.commonest);
            return common.red() > common.green() + 40 && common.red() > common.blue() + 40;
        };
        const bool seen = test::waitFor(
            [&] {
                f = figuresOf(screenAt(window), half);
                const bool faded = compositorExpected() ? redShows() : f.ground >= c.leastPicture;
                return f.black >= c.leastBlack && f.black < c.mostBlack && faded;
            },
            5000);
        EXPECT_TRUE(seen) << f.black * 100 << " % black, " << f.ground * 100 << " % of the faded picture's colour "
                          << half.name().toStdString() << ", most common " << QColor(f.commonest).name().toStdString();
        std::cout << c.view << (compositorExpected() ? " with" : " without") << " a compositor: " << f.black * 100
                  << " % of its pixels pure black, most common colour " << QColor(f.commonest).name().toStdString()
                  << "\n";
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
        ASSERT_TRUE(pointerTo(origin + test::toDevice(c.inside)));
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        EXPECT_TRUE(test::waitFor([&] { return windows->trayMenu().isVisible(); }, 5000));
        windows->trayMenu().hide();
        // Out of the window: once Qt has handed on the pointer's leaving, a
        // drag would have moved the window on the way.
        LeaveCount leaving;
        window.installEventFilter(&leaving);
        ASSERT_TRUE(pointerTo(origin + test::toDevice(QPoint(window.width(), window.height()) + QPoint(40, 40))));
        test::waitFor([&] { return leaving.count > 0 || onScreen(window).origin != origin; }, 3000);
        window.removeEventFilter(&leaving);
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

// Pointer moves from `from` (device pixels), `step` each, one every 16 ms.
QStringList dragMoves(QPoint from, QPoint step, int first, int last)
{
    QStringList args;
    for (int i = first; i <= last; ++i)
        args << QStringLiteral("mousemove") << QString::number(from.x() + step.x() * i)
             << QString::number(from.y() + step.y() * i) << QStringLiteral("sleep") << QStringLiteral("0.016");
    return args;
}

// Qt's place of a window against the window system's: equal, but for the
// device pixels between two of Qt's (a window manager's move may end on any
// device pixel).
bool sameDevicePlace(QPoint qtPlace, QPoint onScreenPlace)
{
    const QPoint off = test::toDevice(qtPlace) - onScreenPlace;
    const int slack = int(std::ceil(test::deviceRatio())) - 1;
    return std::abs(off.x()) <= slack && std::abs(off.y()) <= slack;
}

// A move the window manager makes: openbox reports none of it until it ends,
// and for a move it starts itself (Alt + drag) the program sees no press at
// all. The picture keeps up with the widget (or the calendar) all the same.
TEST_F(DeskUnderWm, ThePictureKeepsUpDuringTheWindowManagersMove)
{
    struct Case {
        const char* how;
        bool calendar;
        bool altDrag;
        QPoint grab; // in the window's own pixels
    };
    for (const Case& c : {Case{"widget, pressed", false, false, {200, 150}},
                          Case{"widget, Alt + drag", false, true, {200, 150}},
                          Case{"calendar, pressed", true, false, {100, 30}},
                          Case{"calendar, Alt + drag", true, true, {100, 30}}}) {
        SCOPED_TRACE(c.how);
        windows.reset();
        start(c.calendar);
        QWidget& window = front();
        CompanionWindow& companion = windows->countdownWidget().companion();
        windows->countdownWidget().tickTimer().stop(); // only the drag repaints
        ASSERT_TRUE(test::waitFor([&] { return onScreen(companion).origin == onScreen(window).origin; }));
        const QPoint from = onScreen(window).origin;

        constexpr int kMoves = 120; // two seconds, 2 px left and 1 px down each
        const QPoint grab = from + test::toDevice(c.grab);
        QStringList args{QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y())};
        if (c.altDrag)
            args << QStringLiteral("keydown") << QStringLiteral("alt");
        args << QStringLiteral("mousedown") << QStringLiteral("1");
        const double cpuBefore = test::processCpuMs();
        ASSERT_TRUE(xdotool(args + dragMoves(grab, {-2, 1}, 1, kMoves)));
        const double cpu = test::processCpuMs() - cpuBefore;

        // The button is still held: the window manager is mid-move.
        const QPoint windowAt = onScreen(window).origin;
        int apart = -1;
        test::waitFor(
            [&] { return (apart = (onScreen(companion).origin - onScreen(window).origin).manhattanLength()) == 0; },
            1000);
        std::cout << c.how << " at scale " << test::deviceRatio() << " under openbox"
                  << (compositorExpected() ? " with" : " without") << " a compositor: mid-drag at " << windowAt.x()
                  << "," << windowAt.y() << ", picture " << apart << " px away; CPU of the 2 s drag " << cpu
                  << " ms\n";
        EXPECT_NE(windowAt, from) << "the window manager did not move the window";
        EXPECT_EQ(apart, 0) << "the picture left the window during the move";

        QStringList release{QStringLiteral("mouseup"), QStringLiteral("1")};
        if (c.altDrag)
            release << QStringLiteral("keyup") << QStringLiteral("alt");
        ASSERT_TRUE(xdotool(release));
        EXPECT_TRUE(test::waitFor([&] { return onScreen(companion).origin == onScreen(window).origin; }, 3000));
        EXPECT_TRUE(test::waitFor([&] { return sameDevicePlace(window.pos(), onScreen(window).origin); }, 3000))
            << "Qt did not hear of the move's end";
    }
}

// The picture window always has the size and place of the window it lies
// behind, on every switch between the widget and the calendar.
TEST_F(DeskUnderWm, ThePictureTakesTheSizeOfTheWindowInFront)
{
    start();
    CompanionWindow& companion = windows->countdownWidget().companion();
    for (int round = 0; round < 2; ++round) {
        for (const char* view : {"calendar", "widget"}) {
            SCOPED_TRACE(std::string(view) + ", round " + std::to_string(round + 1));
            windows->menuCommand(MenuViewSwitch);
            QWidget& window = front();
            ASSERT_TRUE(test::waitFor([&] { return viewable(window) && viewable(companion); }));
            EXPECT_TRUE(test::waitFor(
                [&] {
                    const test::OnScreen w = onScreen(window);
                    const test::OnScreen p = onScreen(companion);
                    return w.origin == p.origin && w.size == p.size;
                },
                3000))
                << "window " << describe(onScreen(window)) << ", picture " << describe(onScreen(companion));
        }
    }
}

// "Show desktop" (openbox's Super+D) or minimising both windows: every way
// back brings the widget and its picture, and the picture follows the
// widget's own minimising and restoring.
TEST_F(DeskUnderWm, TheViewComesBackWhole)
{
    struct Case {
        const char* hiding;
        std::function<bool(DeskWindows&)> hide;
        const char* path;
        std::function<void(DeskWindows&)> bringBack;
    };
    const auto minimiseBoth = [](DeskWindows& w) {
        for (QWidget* window : {static_cast<QWidget*>(&w.countdownWidget().companion()),
                                static_cast<QWidget*>(&w.countdownWidget())})
            if (!xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"),
                          QString::number(window->winId())}))
                return false;
        return true;
    };
    const auto showDesktop = [](DeskWindows&) { return test::typeKeys({QStringLiteral("super+d")}); };
    const auto minimiseWidget = [](DeskWindows& w) {
        w.countdownWidget().showMinimized();
        return true;
    };
    const auto trayClick = [](DeskWindows& w) { w.showCurrentView(); };
    const auto secondStart = [](DeskWindows& w) { w.bringCurrentViewToFront(); };
    const auto restoreWidget = [](DeskWindows& w) { w.countdownWidget().showNormal(); };
    const Case cases[] = {
        {"both minimised", minimiseBoth, "the tray's left click", trayClick},
        {"both minimised", minimiseBoth, "a second start", secondStart},
        {"Super+D", showDesktop, "the tray's left click", trayClick},
        {"Super+D", showDesktop, "a second start", secondStart},
        {"the widget minimised", minimiseWidget, "the widget restored", restoreWidget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hiding) + ", back by " + c.path);
        windows.reset();
        start();
        CountdownWidget& form = windows->countdownWidget();
        CompanionWindow& companion = form.companion();
        ASSERT_TRUE(test::waitFor([&] { return viewable(companion); }));
        ASSERT_TRUE(c.hide(*windows));
        ASSERT_TRUE(test::waitFor([&] { return !viewable(form); })) << "the widget stayed up";
        EXPECT_TRUE(test::waitFor([&] { return !viewable(companion); }, 3000)) << "the picture stayed up alone";
        // Brought back once Qt knows the windows are down, as a user would.
        test::waitFor([&] { return form.isMinimized() || form.isHidden(); }, 3000);
        c.bringBack(*windows);
        EXPECT_TRUE(test::waitFor([&] { return viewable(form); }, 5000))
            << "the widget stayed away: " << describe(onScreen(form));
        EXPECT_TRUE(test::waitFor([&] { return viewable(companion); }, 5000))
            << "the picture stayed away: " << describe(onScreen(companion));
        EXPECT_TRUE(test::waitFor([&] { return onScreen(companion).origin == onScreen(form).origin; }, 3000))
            << "widget " << describe(onScreen(form)) << ", picture " << describe(onScreen(companion));
    }
}

// A panel with a strut (a 28 px bar at the top, as tint2 makes it) narrows
// the work area: the widget and the calendar stand inside it, top right.
TEST_F(DeskUnderWm, TheViewsStandInsideTheWorkArea)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize screenPixels = test::toDevice(screen.size());
    const int panelHeight = int(std::lround(28 * test::deviceRatio()));
    QWidget panel(nullptr, Qt::FramelessWindowHint);
    panel.setGeometry(0, 0, screen.width(), 28);
    panel.show();
    ASSERT_TRUE(test::waitFor([&] { return viewable(panel); }));
    for (const char* strut : {"_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"}) {
        QStringList values{QStringLiteral("0"), QStringLiteral("0"), QString::number(panelHeight), QStringLiteral("0")};
        if (QByteArray(strut) == "_NET_WM_STRUT_PARTIAL")
            values << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0")
                   << QStringLiteral("0") << QString::number(screenPixels.width() - 1) << QStringLiteral("0")
                   << QStringLiteral("0");
        ASSERT_EQ(QProcess::execute(QStringLiteral("xprop"),
                                    {QStringLiteral("-id"), QString::number(panel.winId()), QStringLiteral("-f"),
                                     QString::fromLatin1(strut), QStringLiteral("32c"), QStringLiteral("-set"),
                                     QString::fromLatin1(strut), values.join(u',')}),
                  0);
    }
    ASSERT_TRUE(test::waitFor([&] { return QGuiApplication::primaryScreen()->availableGeometry().top() > 0; }, 5000))
        << "the window manager gave no work area";
    for (const bool calendar : {false, true}) {
        SCOPED_TRACE(calendar ? "calendar" : "widget");
        windows.reset();
        start(calendar);
        QWidget& window = front();
        EXPECT_TRUE(test::waitFor(
            [&] {
                const test::OnScreen at = onScreen(window);
                return at.origin.y() == panelHeight && at.origin.x() + at.size.width() == screenPixels.width();
            },
            3000))
            << "at " << onScreen(window).origin.x() << "," << onScreen(window).origin.y();
        EXPECT_TRUE(test::waitFor(
            [&] { return onScreen(windows->countdownWidget().companion()).origin == onScreen(window).origin; }, 3000))
            << "window " << describe(onScreen(window)) << ", picture "
            << describe(onScreen(windows->countdownWidget().companion()));
    }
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
