// The contest window as the owner of tamseldesk's windows opens and ends it.

#include "common/store/settingsstore.h"
#include "desk/contest/contestwindow.h"
#include "desk/start/traycommands.h"
#include "desk/start/deskwindows.h"
#include "desk/start/countdownwidget.h"
#include "desk/widget/widgetface.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// Fixture that builds and starts a DeskWindows in SetUp, so every test begins with the desk
// running and no contest window yet.
class DeskContest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store { storeDir.path() };
    std::unique_ptr<DeskWindows> windows;

    void SetUp() override
    {
        windows = std::make_unique<DeskWindows>(dir.path(), store);
        windows->start();
    }
    // Lets deferred deletions run.
    static void settleDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(DeskContest, TheMenuItemMakesTheWindowOnceAndHidesTheWidget)
{
    // The contest window is created lazily: before the first open the accessor returns null.
    EXPECT_EQ(windows->contestWindow(), nullptr) << "made only when first opened";
    // Gives the music fake an address so the test can see opening the contest clear it.
    fakes.music.setAddress(QStringLiteral("Data/1.mp3"));
    windows->menuItem(MenuContest)->trigger();
    contest::ContestWindow* form = windows->contestWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(windows->countdownWidget().isVisible());
    EXPECT_TRUE(fakes.music.address().isEmpty()) << "the desk's music is silenced";
    // Opening again through openContest rather than the menu must reuse the existing window, not
    // build a second one.
    windows->openContest();
    EXPECT_EQ(windows->contestWindow(), form) << "the same window again";
}

TEST_F(DeskContest, ClosingForgetsTheWindowAndItsState)
{
    windows->openContest();
    QPointer<contest::ContestWindow> form = windows->contestWindow();
    // Adds a result, so a window that survived the close would show more than the five starting
    // lines.
    form->recordTime();
    windows->closeContest();
    // closeContest destroys the window through deferred deletion, so the QPointer only becomes
    // null after these events are delivered.
    settleDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(windows->contestWindow(), nullptr);
    windows->openContest();
    ASSERT_NE(windows->contestWindow(), nullptr);
    // Five lines prove the new window starts fresh and kept nothing recorded before the close.
    EXPECT_EQ(windows->contestWindow()->results().size(), 5) << "a new window starts with the five instruction lines";
}

TEST_F(DeskContest, ItsOwnCloseButtonEndsItToo)
{
    windows->openContest();
    QPointer<contest::ContestWindow> form = windows->contestWindow();
    // Closing the window directly, as its own close button would, must also clear the owner's
    // pointer.
    form->close();
    settleDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(windows->contestWindow(), nullptr);
}

TEST_F(DeskContest, OtherMenuItemsAndTheWidgetsLoadCloseIt)
{
    windows->openContest();
    // Triggering another menu item closes an open contest window.
    windows->menuItem(MenuSettings)->trigger();
    settleDeletes();
    EXPECT_EQ(windows->contestWindow(), nullptr);
    windows->openContest();
    // Reloading the countdown widget closes it as well.
    windows->countdownWidget().load();
    settleDeletes();
    EXPECT_EQ(windows->contestWindow(), nullptr);
}

TEST_F(DeskContest, TextStyleButtonTakesTheWidgetsLargeNumber)
{
    windows->openContest();
    contest::ContestWindow* form = windows->contestWindow();
    // The widget's number in a face and colour the contest labels do not
    // have yet, so that only taking them over makes them equal.
    QString family;
    // QFont resolves an unavailable family to some other face, so families are compared through
    // QFontInfo; the last family that resolves differently from the clock label's is kept.
    for (const QString& f : QFontDatabase::families())
        if (QFontInfo(QFont(f)).family() != QFontInfo(form->clockLabel->font()).family())
            family = f;
    ASSERT_FALSE(family.isEmpty()) << "only one font family is installed";
    windows->countdownWidget().face().setFontFace(family);
    windows->countdownWidget().face().setTextColour(QColor(12, 200, 34));
    const QLabel* number = windows->countdownWidget().face()[WidgetFace::Number];
    // Both differences are asserted first, so the equalities after copyDeskTextStyle can only come
    // from the copy itself.
    ASSERT_NE(form->clockLabel->font().family(), number->font().family());
    ASSERT_NE(form->clockLabel->palette().color(QPalette::WindowText), number->palette().color(QPalette::WindowText));

    form->copyDeskTextStyle();
    for (QLabel* label : { form->clockLabel, form->hundredthsLabel, form->titleLabel, form->speakerLabel }) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), number->palette().color(QPalette::WindowText));
        EXPECT_EQ(label->font().family(), number->font().family());
    }
}

// 倒计时关机: ticked, the count-down's zero powers the machine off, at once
// and once however long the window stays up; unticked, never.
TEST_F(DeskContest, PowerOffAtTheCountDownsEndOnlyWhenTicked)
{
    // Runs the same sequence unticked and then ticked, each time with a freshly opened window and
    // an emptied call record.
    for (const bool ticked : { false, true }) {
        SCOPED_TRACE(ticked ? "ticked" : "not ticked");
        fakes.powerOff.calls.clear();
        windows->openContest();
        contest::ContestWindow* form = windows->contestWindow();
        // The fake clock is set before start, so the count-down's start is taken at 1000.
        fakes.clock.setTick(1000);
        form->settingsButton->click(); // the time boxes
        form->hoursBox->setText(QStringLiteral("0"));
        form->minutesBox->setText(QStringLiteral("0"));
        form->secondsBox->setText(QStringLiteral("2"));
        // click() rather than setChecked() so the box emits clicked() as a user's click would,
        // running whatever handler the window connects to it.
        if (form->powerOffCheck->isChecked() != ticked)
            form->powerOffCheck->click();
        form->confirmButton->click();
        form->startButton->click();
        ASSERT_TRUE(form->tickTimer->isActive());
        EXPECT_TRUE(fakes.powerOff.calls.empty()) << "not before the end";
        // Jumping the fake clock to 3200 carries it past the two seconds set, so the next timer
        // tick shows 时间到！.
        fakes.clock.setTick(3200);
        ASSERT_TRUE(test::waitFor([&] { return form->clockLabel->text() == QStringLiteral("时间到！"); }, 5000));
        // Whatever still turns after the end does not power off again.
        fakes.clock.setTick(9000);
        test::settle(200);
        // Exactly one call, with argument 0, when ticked, even after the clock jumps again to 9000
        // and the timers get 200 ms more to fire; none at all when unticked.
        EXPECT_EQ(fakes.powerOff.calls, ticked ? std::vector<int> { 0 } : std::vector<int> {});
        // Closing and deleting here makes the next pass open a new window rather than reuse this
        // one.
        windows->closeContest();
        settleDeletes();
    }
}

} // namespace
