/*
 * Exercises the widget's pointer handling: hover and leave filling the NoticeLine hint, the
 * minimise and close buttons on the settings-mode title bar, dragging the widget and its companion
 * background window together, and a click on a shadow label. SetUp saves a muted Mset.txt and
 * wires DeskHooks, so each test decides whether a cycle alert is active and counts roll-forward
 * checks. Mouse helpers send events at widget-local points.
 */
#include "common/store/settingsstore.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/companionfollow.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/settingspanel.h"
#include "tests/support/fakes.h"
#include "tests/support/mouse.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;
using Face = WidgetFace;

namespace {

class PointerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store{storeDir.path()};
    bool alert = false;
    int rollForwardChecks = 0;
    // Held by pointer so the widget can be built in SetUp, after the hooks that capture this
    // exist.
    std::unique_ptr<CountdownWidget> form;

    void SetUp() override
    {
        DeskSettings s;
        s.mute = 1;
        ASSERT_TRUE(saveMset(s, dir.path()));
        DeskHooks hooks;
        // alert is read on every call, so changing it mid-test affects the next hover.
        hooks.cycleAlertActive = [this] { return alert; };
        hooks.startCycleTimerIfDue = [this] { ++rollForwardChecks; };
        form = std::make_unique<CountdownWidget>(dir.path(), store, hooks);
        form->load();
    }

    QLabel* hint() { return form->face()[Face::NoticeLine]; }
    bool hintShown() { return hint()->isVisibleTo(form.get()); }
    // Writes the Reminder label directly instead of going through the schedule files.
    void setReminder(const QString& text) { form->face().setText(Face::Reminder, text); }
};

} // namespace

TEST_F(PointerTest, NothingToShowChangesNothing)
{
    test::hover(*form, {200, 200});
    EXPECT_FALSE(hintShown());
    EXPECT_EQ(hint()->text(), QString());
    EXPECT_GT(rollForwardChecks, 0); // the cycle's roll-forward is checked on every hover
}

// With no reminder, the hint is the alert text alone, in red bold. Leaving hides it and clears its
// text.
TEST_F(PointerTest, AlertWithAnEmptyReminderReadsTheAlertAlone)
{
    alert = true;
    test::hover(*form, {200, 200});
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(hint()->text(), QStringLiteral("红色警报时间！"));
    EXPECT_EQ(hint()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(hint()->font().bold());
    test::leave(*form);
    EXPECT_FALSE(hintShown());
    EXPECT_EQ(hint()->text(), QString());
}

TEST_F(PointerTest, ReminderOnHoverAndAfterTheAlert)
{
    setReminder(QStringLiteral("明天是B~记得吗？"));
    test::hover(*form, {100, 100});
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(hint()->text(), QStringLiteral("明天是B~记得吗？"));
    alert = true;
    test::hover(*form, {101, 100});
    // The alert text is placed before the reminder with nothing between them.
    EXPECT_EQ(hint()->text(), QStringLiteral("红色警报时间！明天是B~记得吗？"));
    test::leave(*form);
    EXPECT_FALSE(hintShown());
}

// A click on the companion background fills the hint just as hovering over the widget does.
TEST_F(PointerTest, PressOnTheBackgroundShowsTheHintToo)
{
    alert = true;
    form->companion().show();
    test::press(form->companion(), {200, 200});
    test::release(form->companion(), {200, 200});
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(hint()->text(), QStringLiteral("红色警报时间！"));
}

TEST_F(PointerTest, CloseButtonReturnsToNormalMode)
{
    form->enterSettingsMode(false);
    const int loads = form->loadCount();
    test::press(*form, {460, 12});
    // The pair lists the minimise button's row, then the close button's. A press only changes the
    // drawing.
    EXPECT_EQ(form->captionRows(), (CaptionRows{kButtonRowNormal, kButtonRowPressed}));
    EXPECT_EQ(form->settings().windowMode, kWindowModeSettings); // acts on the release
    test::release(*form, {460, 12});
    EXPECT_EQ(form->settings().windowMode, kWindowModeNormal);
    // Closing reloads the widget once and puts the companion back over it with the same geometry.
    EXPECT_EQ(form->loadCount(), loads + 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->companion().isVisible());
    EXPECT_FALSE(form->settingsPanel().isVisibleTo(form.get()));
    EXPECT_EQ(form->companion().geometry(), form->geometry());
}

TEST_F(PointerTest, MinimiseButtonMinimises)
{
    form->enterSettingsMode(false);
    // (420, 12) is the minimise button. It minimises without leaving settings mode.
    test::press(*form, {420, 12});
    EXPECT_EQ(form->captionRows(), (CaptionRows{kButtonRowPressed, kButtonRowNormal}));
    test::release(*form, {420, 12});
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(form->settings().windowMode, kWindowModeSettings);
}

TEST_F(PointerTest, CaptionButtonsLightUpUnderThePointer)
{
    form->enterSettingsMode(false);
    test::hover(*form, {420, 12});
    EXPECT_EQ(form->captionRows(), (CaptionRows{kButtonRowHover, kButtonRowNormal}));
    test::hover(*form, {460, 12});
    EXPECT_EQ(form->captionRows(), (CaptionRows{kButtonRowNormal, kButtonRowHover}));
    // (200, 12) is on the title bar but over neither button, so both rows reset.
    test::hover(*form, {200, 12});
    EXPECT_EQ(form->captionRows(), CaptionRows{});
}

// In normal mode the close button's spot does nothing: no reload, no minimise and no button rows.
TEST_F(PointerTest, NormalModeHasNoCaptionButtons)
{
    const int loads = form->loadCount();
    test::press(*form, {460, 12});
    test::release(*form, {460, 12});
    EXPECT_EQ(form->loadCount(), loads);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(form->captionRows(), CaptionRows{});
}

// Worked example: the press at local (100, 100) is global (400, 200), and the last drag point
// (450, 230) moves the widget by (50, 30) to (350, 130). The companion is already there when the
// drag ends, with no follow timer left running.
TEST_F(PointerTest, DraggingTheWidgetTakesTheCompanionAlong)
{
    form->move(300, 100);
    ASSERT_EQ(form->companion().pos(), QPoint(300, 100));
    test::press(*form, {100, 100});
    for (int step = 1; step <= 10; ++step)
        test::dragTo(*form, QPoint(400 + step * 5, 200 + step * 3));
    test::release(*form, QPointF(form->mapFromGlobal(QPoint(450, 230))));
    EXPECT_EQ(form->pos(), QPoint(350, 130));
    EXPECT_EQ(form->companion().pos(), form->pos());
    EXPECT_FALSE(form->follow().followTimer.isActive());
}

// The press at (50, 50) on the background at (300, 100) is global (350, 150). The drag to (330,
// 180) moves it by (-20, 30) to (280, 130), and the widget goes along.
TEST_F(PointerTest, DraggingTheBackgroundTakesTheWidgetAlong)
{
    CompanionWindow& background = form->companion();
    form->move(300, 100);
    test::press(background, {50, 50});
    test::dragTo(background, QPoint(330, 180));
    test::release(background, QPointF(background.mapFromGlobal(QPoint(330, 180))));
    EXPECT_EQ(background.pos(), QPoint(280, 130));
    EXPECT_EQ(form->pos(), QPoint(280, 130));
    // After the background's drag the widget leads again.
    test::press(*form, {10, 10});
    test::dragTo(*form, QPoint(300, 150));
    test::release(*form, QPointF(form->mapFromGlobal(QPoint(300, 150))));
    EXPECT_EQ(background.pos(), form->pos());
}

// In settings mode the drag moves only the widget, and the companion keeps its place.
TEST_F(PointerTest, InSettingsModeNeitherWindowFollows)
{
    form->move(300, 100);
    form->enterSettingsMode(true);
    const QPoint companionAt = form->companion().pos();
    test::press(*form, {200, 10});
    test::dragTo(*form, QPoint(600, 300));
    test::release(*form, QPointF(form->mapFromGlobal(QPoint(600, 300))));
    EXPECT_NE(form->pos(), QPoint(300, 100)); // the widget itself moves
    EXPECT_EQ(form->companion().pos(), companionAt);
}

TEST_F(PointerTest, ClickOnTheUnitShadowOpensTheSettingsPanel)
{
    // shadow is changed in place and then onShadowClicked is called. The click lands at
    // UnitShadow's centre in widget coordinates.
    form->settings().shadow = 1;
    form->onShadowClicked();
    const QPoint unitShadow = form->face()[Face::UnitShadow]->geometry().center();
    test::press(*form, unitShadow);
    test::release(*form, unitShadow);
    EXPECT_TRUE(form->settingsPanel().isVisibleTo(form.get()));
}
