// The desk's windows as a Wayland client of a real compositor (weston,
// headless, without XWayland), as run_under_weston.sh sets it up: the
// compositor places every window, so what is checked is what a user of such
// a session gets: each view shows with its picture the same size behind it,
// and the contest window covers the screen.

#include "common/platform/displayplatform.h"
#include "common/store/settingsstore.h"
#include "desk/calendar/calendarwindow.h"
#include "desk/contest/contestwindow.h"
#include "desk/settings/desksettings.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/deskwindows.h"
#include "desk/start/traycommands.h"
#include "desk/widget/companionwindow.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

bool exposed(const QWidget& window)
{
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed();
}

class DeskOnWayland : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes; // no notification area
    SettingsStore store{storeDir.path()};
    std::unique_ptr<DeskWindows> windows;

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        DeskSettings s;
        s.mute = 1;
        ASSERT_TRUE(saveMset(s, dir.path()));
        windows = std::make_unique<DeskWindows>(dir.path(), store);
        windows->start();
    }
};

TEST_F(DeskOnWayland, EveryViewShowsWithItsPictureAndTheContestCoversTheScreen)
{
    EXPECT_TRUE(platform::compositorPlacesWindows(QGuiApplication::platformName()));
    CountdownWidget& widget = windows->countdownWidget();
    CompanionWindow& picture = widget.companion();
    ASSERT_TRUE(test::waitFor([&] { return exposed(widget) && exposed(picture); }, 10000))
        << "widget " << exposed(widget) << ", picture " << exposed(picture);
    EXPECT_EQ(picture.size(), widget.size());

    windows->menuCommand(MenuViewSwitch);
    ASSERT_TRUE(windows->calendarWindow());
    CalendarWindow& calendar = *windows->calendarWindow();
    ASSERT_TRUE(test::waitFor([&] { return exposed(calendar); }, 10000));
    EXPECT_FALSE(widget.isVisible());
    EXPECT_TRUE(test::waitFor([&] { return exposed(picture) && picture.size() == calendar.size(); }, 5000))
        << "the picture is " << picture.width() << "x" << picture.height() << " behind a " << calendar.width() << "x"
        << calendar.height() << " calendar";

    // A second start brings the view forward; nothing goes.
    windows->bringCurrentViewToFront();
    EXPECT_TRUE(test::waitFor([&] { return exposed(calendar) && exposed(picture); }, 5000));

    windows->openContest();
    ASSERT_TRUE(windows->contestWindow());
    contest::ContestWindow& contestWindow = *windows->contestWindow();
    const QSize screen = contestWindow.screen()->geometry().size();
    EXPECT_TRUE(test::waitFor(
        [&] {
            return exposed(contestWindow) && contestWindow.windowState().testFlag(Qt::WindowFullScreen)
                && contestWindow.size() == screen;
        },
        10000))
        << "the contest window is " << contestWindow.width() << "x" << contestWindow.height() << " on a "
        << screen.width() << "x" << screen.height() << " screen";

    // Closed by its own close button: with no notification area the view comes back.
    contestWindow.close();
    EXPECT_TRUE(test::waitFor([&] { return exposed(calendar) && exposed(picture); }, 10000))
        << "the view came back after the contest";
}

} // namespace
