// The desk's windows as a Wayland client of a real compositor (weston,
// headless, without XWayland), as run_under_weston.sh sets it up. The
// compositor places every window, so the picture cannot lie behind the
// view: each view shows and carries the faded picture itself, no second
// window stands beside it, and the contest window covers the screen.

#include "common/platform/displayplatform.h"
#include "common/store/settingsstore.h"
#include "desk/calendar/calendarwindow.h"
#include "desk/contest/contestwindow.h"
#include "desk/settings/desksettings.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/deskwindows.h"
#include "desk/start/traycommands.h"
#include "desk/widget/companionwindow.h"
#include "tests/desk/start/fadedpicture.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

bool exposed(const QWidget& window)
{
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed();
}

// The share of the window's own drawing in the faded picture's colour.
double fadedShare(QWidget& window)
{
    const QImage shot = window.grab().toImage();
    const QColor half = test::redHalfOver(window);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
    qint64 faded = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            faded += near(c.red(), half.red()) && near(c.green(), half.green()) && near(c.blue(), half.blue());
        }
    return double(faded) / (double(shot.width()) * shot.height());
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
        ASSERT_TRUE(test::setUpRedPictureAtHalf(dir.path(), store));
        windows = std::make_unique<DeskWindows>(dir.path(), store);
        windows->start();
    }
};

TEST_F(DeskOnWayland, EveryViewShowsWithItsPictureAndTheContestCoversTheScreen)
{
    EXPECT_TRUE(platform::compositorPlacesWindows(QGuiApplication::platformName()));
    CountdownWidget& widget = windows->countdownWidget();
    CompanionWindow& picture = widget.companion();
    ASSERT_TRUE(test::waitFor([&] { return exposed(widget); }, 10000));
    EXPECT_FALSE(picture.isVisible()) << "a picture window the compositor would put beside the widget";
    EXPECT_GT(fadedShare(widget), 0.5) << "the widget carries the faded picture";

    windows->menuCommand(MenuViewSwitch);
    ASSERT_TRUE(windows->calendarWindow());
    CalendarWindow& calendar = *windows->calendarWindow();
    ASSERT_TRUE(test::waitFor([&] { return exposed(calendar); }, 10000));
    EXPECT_FALSE(widget.isVisible());
    EXPECT_FALSE(picture.isVisible());
    EXPECT_GT(fadedShare(calendar), 0.05) << "the calendar carries the faded picture around its grid";

    // A second start brings the view forward; nothing goes, nothing comes beside it.
    windows->bringCurrentViewToFront();
    EXPECT_TRUE(test::waitFor([&] { return exposed(calendar); }, 5000));
    EXPECT_FALSE(picture.isVisible());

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
    EXPECT_TRUE(test::waitFor([&] { return exposed(calendar); }, 10000)) << "the view came back after the contest";
    EXPECT_FALSE(picture.isVisible());
}

} // namespace
