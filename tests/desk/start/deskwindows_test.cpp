/*
 * Drives DeskWindows, the owner of the countdown widget and its companion window, the tray icon
 * and its seven-item menu, and the calendar, contest and cycle windows. Tests feed it fake tray
 * messages, menu commands, pointer and context-menu events and instance-beacon knocks, then check
 * which windows show, where the companion sits, what reaches the web fake and what exit writes to
 * Mset.txt. Password questions and messages go to a RecordingPrompts instance handed over before
 * start(). Some tests build two DeskWindows in turn, scoping the first so it is destroyed before
 * the second loads the state it saved.
 */
#include "common/platform/instancebeacon.h"
#include "common/store/settingsstore.h"
#include "common/text/linefile.h"
#include "desk/calendar/calendarparts.h"
#include "desk/calendar/calendarwindow.h"
#include "desk/contest/contestwindow.h"
#include "desk/cycle/cycledata.h"
#include "desk/cycle/cycleprompts.h"
#include "desk/cycle/cyclewindow.h"
#include "desk/cycle/passworddigest.h"
#include "desk/start/deskwindows.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/homepage.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/companionwindow.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <deque>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// Prompt handler that records every question and message and answers password questions from a
// queue the test fills.
class RecordingPrompts final : public CyclePrompts {
public:
    // Answers with the next of `answers`; cancels when none is left.
    std::optional<QString> askPassword(QWidget*, const QString& prompt) override
    {
        asked << prompt;
        if (answers.empty())
            return std::nullopt;
        // A queued nullopt is returned just like an empty queue, so a test can script a cancel in
        // the middle of other answers.
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    // Consumed front first; asked and messages keep growing across every DeskWindows a test makes,
    // since the fixture owns one instance.
    std::deque<std::optional<QString>> answers;
    QStringList asked;
    QStringList messages;
};

class DeskWindowsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store{storeDir.path()};
    // Fixture members are destroyed after the test body, so the prompts outlive every DeskWindows
    // given a pointer to them.
    RecordingPrompts prompts;

    std::unique_ptr<DeskWindows> started()
    {
        auto windows = std::make_unique<DeskWindows>(dir.path(), store);
        // Set before start() so any question or message raised during start-up already reaches the
        // recorder.
        windows->setPrompts(&prompts);
        windows->start();
        return windows;
    }
    std::unique_ptr<DeskWindows> startedInCalendarMode()
    {
        // Stores calendar mode before construction, so start() opens the calendar instead of the
        // widget.
        store.setValue(kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"),
                       QStringLiteral("1"));
        return started();
    }
    QStringList msetLines() const
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Mset.txt")));
        return f.open(QIODevice::ReadOnly) ? text::splitGbkLines(f.readAll()) : QStringList();
    }
};

} // namespace

TEST_F(DeskWindowsTest, MenuHoldsTheSevenItemsAndTheRightClickAlwaysOpensIt)
{
    auto windows = started();
    QStringList captions;
    for (QAction* item : windows->trayMenu().actions())
        captions << item->text();
    EXPECT_EQ(captions,
        (QStringList { QStringLiteral("日历"), QStringLiteral("主要设置"), QStringLiteral("日程提醒"),
            QStringLiteral("比赛记时"), QStringLiteral("红色警报"), QStringLiteral("官方网站"),
            QStringLiteral("退出") }));

    // Even with every window hidden.
    fakes.tray.send(515);
    EXPECT_FALSE(windows->countdownWidget().isVisible());
    EXPECT_FALSE(windows->countdownWidget().companion().isVisible());
    EXPECT_FALSE(windows->trayIconConfirmed());
    // Message 516 opens the menu even though every window is hidden, and confirms the icon.
    fakes.tray.send(516);
    EXPECT_TRUE(windows->trayMenu().isVisible());
    EXPECT_TRUE(windows->trayIconConfirmed());
    // Hidden again so the popup does not outlive the test.
    windows->trayMenu().hide();
}

TEST_F(DeskWindowsTest, LeftClickBringsBackTheWidgetOrItsSettingsPanel)
{
    auto windows = started();
    fakes.tray.send(515);
    ASSERT_FALSE(windows->countdownWidget().isVisible());
    // Message 513 brings the widget back, with the companion moved onto it.
    fakes.tray.send(513);
    EXPECT_TRUE(windows->countdownWidget().isVisible());
    EXPECT_EQ(windows->countdownWidget().companion().pos(), windows->countdownWidget().pos());

    // MenuSchedule puts the widget into settings mode, which changes what the left click restores:
    // the schedule panel shows and the companion stays hidden.
    windows->menuCommand(MenuSchedule);
    EXPECT_EQ(windows->countdownWidget().settings().windowMode, kWindowModeSettings);
    fakes.tray.send(515);
    fakes.tray.send(513);
    EXPECT_TRUE(windows->countdownWidget().isVisible());
    EXPECT_TRUE(windows->countdownWidget().schedulePanel().isVisible());
    EXPECT_FALSE(windows->countdownWidget().companion().isVisible());
}

TEST_F(DeskWindowsTest, ViewSwitchReloadsIntoTheOtherViewAndUnconfirmsTheIcon)
{
    auto windows = started();
    // Message 512 confirms the icon, so the switch below can be seen to unconfirm it.
    fakes.tray.send(512);
    ASSERT_TRUE(windows->trayIconConfirmed());
    const int loads = windows->countdownWidget().loadCount();

    // The switch reloads the widget once, hides it for the calendar view and renames the item to
    // the other view, 计时器.
    windows->menuItem(MenuViewSwitch)->trigger();
    EXPECT_EQ(windows->countdownWidget().settings().calendarMode, 1);
    EXPECT_EQ(windows->menuItem(MenuViewSwitch)->text(), QStringLiteral("计时器"));
    EXPECT_EQ(windows->countdownWidget().loadCount(), loads + 1);
    EXPECT_FALSE(windows->countdownWidget().isVisible());
    EXPECT_FALSE(windows->trayIconConfirmed());
    // The reload read the mode back from the store it had just written.
    EXPECT_EQ(store.value(kDeskStoreApp, QStringLiteral("Form1.Check1(1)"), QStringLiteral("Value")).trimmed(),
              QStringLiteral("1"));

    // Switching again returns to widget mode, renames the item back to 日历 and shows the widget.
    windows->menuItem(MenuViewSwitch)->trigger();
    EXPECT_EQ(windows->countdownWidget().settings().calendarMode, 0);
    EXPECT_EQ(windows->menuItem(MenuViewSwitch)->text(), QStringLiteral("日历"));
    EXPECT_TRUE(windows->countdownWidget().isVisible());

    // A caption that names neither view only returns to normal mode.
    windows->menuCommand(MenuSettings);
    // A caption naming neither view makes the switch neither enter nor leave calendar mode.
    windows->menuItem(MenuViewSwitch)->setText(QStringLiteral("其他"));
    fakes.tray.send(512);
    windows->menuCommand(MenuViewSwitch);
    EXPECT_EQ(windows->countdownWidget().settings().windowMode, kWindowModeNormal);
    EXPECT_EQ(windows->countdownWidget().loadCount(), loads + 2);
    EXPECT_FALSE(windows->trayIconConfirmed());
}

TEST_F(DeskWindowsTest, PointerMovePutsTheIconBackUntilTheTrayConfirmsIt)
{
    auto windows = started();
    const int adds = fakes.tray.addCalls;
    fakes.tray.shown = false;
    // While the icon is unconfirmed, moving the pointer over the widget makes the fake tray show
    // it again.
    QTest::mouseMove(&windows->countdownWidget(), QPoint(20, 20));
    EXPECT_TRUE(fakes.tray.shown);
    fakes.tray.send(512);
    fakes.tray.shown = false;
    QTest::mouseMove(&windows->countdownWidget(), QPoint(30, 30));
    // After 512 confirms the icon, pointer moves leave the tray alone, and addCalls never grows:
    // the icon is shown again, never added a second time.
    EXPECT_FALSE(fakes.tray.shown);
    EXPECT_EQ(fakes.tray.addCalls, adds);
}

TEST_F(DeskWindowsTest, ALaterStartsKnockBringsTheHiddenViewForward)
{
    auto windows = started();
    // A random name keeps concurrent test runs from answering each other's knocks.
    const QString name = QStringLiteral("tamseldesk-test-") + QUuid::createUuid().toString(QUuid::Id128);
    platform::InstanceBeacon beacon(name);
    ASSERT_TRUE(beacon.listen());
    windows->answerKnocks(beacon);
    windows->openContest(); // the contest window hides the widget
    ASSERT_FALSE(windows->countdownWidget().isVisible());
    // A second beacon with the same name plays the later start; the widget reappears through the
    // event loop, hence the wait.
    EXPECT_TRUE(platform::InstanceBeacon(name).knock());
    EXPECT_TRUE(test::waitFor([&] { return windows->countdownWidget().isVisible(); }, 5000));
}

TEST_F(DeskWindowsTest, CycleItemAsksForThePasswordOnlyWhenOneIsSet)
{
    {
        auto windows = started();
        EXPECT_FALSE(windows->hasCycleWindow());
        windows->menuCommand(MenuCycle);
        EXPECT_TRUE(windows->hasCycleWindow());
        EXPECT_TRUE(windows->cycleWindow().isVisible());
        EXPECT_TRUE(prompts.asked.isEmpty()) << "no password, no question";
        windows->cycleWindow().hide();
    }

    // With a password the box asks first: cancelled or wrong, the window
    // stays hidden; the right answer opens it.
    CycleData data = loadCycleData(store);
    data.password = password::makeDigest(QStringLiteral("秘密"), 10);
    ASSERT_TRUE(saveCycleData(store, data));
    auto windows = started();
    // Three scripted answers for three menu commands: a cancel, a wrong password, then the right
    // one.
    prompts.answers = {std::nullopt, QStringLiteral("秘"), QStringLiteral("秘密")};
    const QString question = QStringLiteral("请输入密码：");
    windows->menuCommand(MenuCycle);
    // Cancelling asks once and shows no message; the single message checked after the second
    // command proves it.
    EXPECT_EQ(prompts.asked, QStringList{question});
    EXPECT_FALSE(windows->cycleWindow().isVisible());
    windows->menuCommand(MenuCycle);
    EXPECT_FALSE(windows->cycleWindow().isVisible());
    EXPECT_EQ(prompts.messages, QStringList { QStringLiteral("密码错误!如忘记密码,输入“purge”清空原始数据！") });
    windows->menuCommand(MenuCycle);
    // Every command asks afresh: three questions in all, and only the last, correct answer shows
    // the window.
    EXPECT_EQ(prompts.asked, (QStringList{question, question, question}));
    EXPECT_TRUE(windows->cycleWindow().isVisible());
    windows->cycleWindow().hide();
}

TEST_F(DeskWindowsTest, FirstExitOpensTheHomePageOnceAndRemembersIt)
{
    {
        // First run: exiting opens the stored home page, which ends in /help.html, thanks the
        // user, and writes a 14-line Mset.txt whose index 7 becomes "1".
        auto windows = started();
        windows->menuCommand(MenuExit);
        ASSERT_EQ(fakes.web.opened.size(), 1);
        EXPECT_EQ(fakes.web.opened[0], storedHomePage(store, dir.path()));
        EXPECT_TRUE(fakes.web.opened[0].endsWith(QStringLiteral("/help.html")));
        EXPECT_EQ(prompts.messages, QStringList { QStringLiteral("感谢您的首次使用，以后不会再弹出网页！") });
        const QStringList lines = msetLines();
        ASSERT_EQ(lines.size(), 14);
        EXPECT_EQ(lines[7].trimmed(), QStringLiteral("1"));
    }
    // The second DeskWindows reads index 7 back as "1", so its exit opens no page and shows no
    // further message.
    auto windows = started();
    windows->menuCommand(MenuExit);
    EXPECT_EQ(fakes.web.opened.size(), 1);
    EXPECT_EQ(prompts.messages.size(), 1);

    // A stored address wins over the help page.
    store.setValue(kDeskStoreApp, QStringLiteral("HomePage"), QStringLiteral("Address"),
                   QStringLiteral("https://example.org/"));
    windows->menuCommand(MenuHomePage);
    EXPECT_EQ(fakes.web.opened.last(), QStringLiteral("https://example.org/"));
}

TEST_F(DeskWindowsTest, NoThanksWhileNoPageOpened)
{
    // The web fake now reports that opening failed.
    fakes.web.opens = false;
    {
        auto windows = started();
        windows->menuCommand(MenuExit);
        // The page is still attempted, but with no page opened there is no thanks and index 7
        // stays "0".
        EXPECT_EQ(fakes.web.opened.size(), 1);
        EXPECT_TRUE(prompts.messages.isEmpty());
        EXPECT_EQ(msetLines().value(7).trimmed(), QStringLiteral("0"));
    }
    // The next exit that does open a page says thank you, once.
    fakes.web.opens = true;
    // The flag still being "0", the next exit tries again (two attempts in all); this time it
    // succeeds, thanks once and sets index 7 to "1".
    auto windows = started();
    windows->menuCommand(MenuExit);
    EXPECT_EQ(fakes.web.opened.size(), 2);
    EXPECT_EQ(prompts.messages, QStringList { QStringLiteral("感谢您的首次使用，以后不会再弹出网页！") });
    EXPECT_EQ(msetLines().value(7).trimmed(), QStringLiteral("1"));
}

TEST_F(DeskWindowsTest, QuietExitSavesButOpensNothing)
{
    auto windows = started();
    windows->menuCommand(MenuSettings);
    // Called from settings mode; the quiet exit still writes all 14 lines, index 10 holding "255",
    // and leaves the first-use flag at "0".
    windows->exitProgram(DeskWindows::Quiet);
    EXPECT_TRUE(fakes.web.opened.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
    const QStringList lines = msetLines();
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[10].trimmed(), QStringLiteral("255"));
    EXPECT_EQ(lines[7].trimmed(), QStringLiteral("0"));
}

TEST_F(DeskWindowsTest, WithoutATrayTheWidgetItselfOffersTheMenuAndTheLeftClick)
{
    auto windows = started();
    if (windows->trayAvailable())
        GTEST_SKIP() << "this display has a notification area";
    // Both local and global positions are (10, 10), since the widget's own handler is reached
    // directly through sendEvent.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
    QCoreApplication::sendEvent(&windows->countdownWidget(), &rightClick);
    EXPECT_TRUE(windows->trayMenu().isVisible());
    EXPECT_EQ(windows->trayMenu().actions().size(), 7);
    windows->trayMenu().hide();

    // A click that does not drag brings the current view back, as the tray's would.
    windows->countdownWidget().companion().move(0, 0);
    QTest::mouseClick(&windows->countdownWidget(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(windows->countdownWidget().companion().pos(), windows->countdownWidget().pos());
}

// A StatusNotifierItem host shows only the menu the icon carries; an XEmbed
// tray opens it on the right press itself, so it is not opened twice.
TEST_F(DeskWindowsTest, TheTrayIconCarriesTheMenu)
{
    auto windows = started();
    // The icon holds the desk's menu itself, so a host that only shows the icon's menu still
    // offers it.
    EXPECT_EQ(fakes.tray.menu, &windows->trayMenu());
    // With menuOpensItself set, message 516 still confirms the icon, but DeskWindows does not show
    // the menu a second time.
    fakes.tray.menuOpensItself = true;
    fakes.tray.send(516);
    EXPECT_TRUE(windows->trayIconConfirmed());
    EXPECT_FALSE(windows->trayMenu().isVisible());
}

// Without a tray the view (the widget with its picture) always comes back:
// after the contest window closes or hides itself, and after the double
// click that hid everything. A window manager cannot close the companion.
TEST_F(DeskWindowsTest, WithoutATrayTheViewAlwaysComesBack)
{
    auto windows = started();
    // The fake tray reports no notification area unless hasArea is set, as the next test does.
    ASSERT_FALSE(windows->trayAvailable());
    CountdownWidget& widget = windows->countdownWidget();
    CompanionWindow& companion = widget.companion();
    // The view counts as shown only when widget and companion are both visible and share one
    // geometry.
    const auto viewShown = [&] {
        return widget.isVisible() && companion.isVisible() && companion.geometry() == widget.geometry();
    };

    windows->openContest();
    ASSERT_FALSE(widget.isVisible());
    // unload() is the path of the contest window's own close button.
    windows->contestWindow()->unload(); // its own close button
    EXPECT_TRUE(viewShown());

    windows->openContest();
    emit windows->contestWindow()->hiddenToTray(); // minimised with 最小化隐藏
    EXPECT_TRUE(viewShown());
    windows->closeContest();

    // Message 515 hides everything, as the double click does.
    fakes.tray.send(515);
    ASSERT_FALSE(companion.isVisible());
    windows->showCurrentView(); // what a click on the widget does without a tray
    EXPECT_TRUE(viewShown());

    // close() on the companion is refused, so no window manager can take it away.
    companion.close();
    EXPECT_TRUE(companion.isVisible());
}

// With a tray the contest window's own close leaves the view to the tray.
TEST_F(DeskWindowsTest, WithATrayTheContestWindowClosesAlone)
{
    // Set before started(), so the tray counts as available from start-up on.
    fakes.tray.hasArea = true;
    auto windows = started();
    windows->openContest();
    windows->contestWindow()->unload();
    // With a tray the widget stays hidden; bringing it back is left to the tray click.
    EXPECT_FALSE(windows->countdownWidget().isVisible());
}

// ---- the calendar ---------------------------------------------------------

TEST_F(DeskWindowsTest, CalendarModeAtStartShowsTheCalendarOverItsCompanion)
{
    auto windows = startedInCalendarMode();
    CalendarWindow* calendar = windows->calendarWindow();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_FALSE(windows->countdownWidget().isVisible());
    // In calendar mode the hidden widget's tick timer is stopped while its due timer keeps
    // running.
    EXPECT_FALSE(windows->countdownWidget().tickTimer().isActive()); // the hidden widget does not tick
    EXPECT_TRUE(windows->countdownWidget().dueTimer().isActive());
    CompanionWindow& companion = windows->countdownWidget().companion();
    EXPECT_TRUE(companion.isVisible());
    EXPECT_EQ(companion.geometry(), calendar->geometry());
    EXPECT_EQ(calendar->heading(), QStringLiteral("2017年4月12日 星期三  丁酉(鸡) 三月十六"));

    // Enlarged and rolled up, the companion stays behind or steps aside.
    calendar->toggleEnlarged();
    EXPECT_EQ(companion.geometry(), calendar->geometry());
    calendar->toggleEnlarged();
    // A move to (1, 200) rolls the calendar up and the companion hides; a move to (200, 30) brings
    // it back with the calendar's geometry.
    QTest::mouseMove(calendar, QPoint(1, 200));
    ASSERT_TRUE(calendar->rolledUp());
    EXPECT_FALSE(companion.isVisible());
    QTest::mouseMove(calendar, QPoint(200, 30));
    EXPECT_TRUE(companion.isVisible());
    EXPECT_EQ(companion.geometry(), calendar->geometry());
}

// Whichever view is in front, the companion goes where it goes: moved by
// anyone, minimised and restored.
TEST_F(DeskWindowsTest, TheCompanionFollowsTheFrontWindowOfEitherView)
{
    // Runs once per view, each pass with its own DeskWindows.
    for (const bool calendarView : {false, true}) {
        SCOPED_TRACE(calendarView ? "calendar" : "widget");
        auto windows = calendarView ? startedInCalendarMode() : started();
        // Both branches are cast to QWidget& so the conditional expression has a single type.
        QWidget& front = calendarView ? static_cast<QWidget&>(*windows->calendarWindow())
                                      : static_cast<QWidget&>(windows->countdownWidget());
        CompanionWindow& companion = windows->countdownWidget().companion();
        front.move(321, 123);
        EXPECT_EQ(companion.pos(), QPoint(321, 123));
        EXPECT_EQ(companion.size(), front.size());
        // Minimising the front window minimises the companion too; showCurrentView restores both
        // and realigns them.
        front.showMinimized();
        EXPECT_TRUE(companion.isMinimized());
        windows->showCurrentView();
        EXPECT_FALSE(front.isMinimized());
        EXPECT_FALSE(companion.isMinimized());
        EXPECT_TRUE(companion.isVisible());
        EXPECT_EQ(companion.geometry(), front.geometry());
        // Destroys this pass's windows and writes widget mode back to the store before the next
        // pass.
        windows.reset();
        store.setValue(kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"), QStringLiteral("0"));
    }
}

TEST_F(DeskWindowsTest, WithoutATrayTheCalendarOffersTheMenuToo)
{
    auto windows = startedInCalendarMode();
    if (windows->trayAvailable())
        GTEST_SKIP() << "this display has a notification area";
    CalendarWindow* calendar = windows->calendarWindow();
    ASSERT_NE(calendar, nullptr);
    // The global position is mapped from the calendar so the menu opens where the click was.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(100, 200), calendar->mapToGlobal(QPoint(100, 200)));
    QCoreApplication::sendEvent(calendar, &rightClick);
    EXPECT_TRUE(windows->trayMenu().isVisible());
    // The switch item names the other view, the widget's 计时器, since the calendar is in front.
    EXPECT_EQ(windows->menuItem(MenuViewSwitch)->text(), QStringLiteral("计时器"));
    windows->trayMenu().hide();
}

TEST_F(DeskWindowsTest, CalendarDeskModeMakesNoCalendarUntilTheViewSwitches)
{
    auto windows = started();
    EXPECT_EQ(windows->calendarWindow(), nullptr);
    windows->menuCommand(MenuViewSwitch);
    ASSERT_NE(windows->calendarWindow(), nullptr);
    EXPECT_TRUE(windows->calendarWindow()->isVisible());
    EXPECT_FALSE(windows->countdownWidget().isVisible());
    windows->menuCommand(MenuViewSwitch);
    EXPECT_FALSE(windows->calendarWindow()->isVisible());
    EXPECT_TRUE(windows->countdownWidget().isVisible());
}

TEST_F(DeskWindowsTest, CalendarFontChosenInThePanelIsSavedOnExit)
{
    auto windows = startedInCalendarMode();
    CalendarWindow& calendar = *windows->calendarWindow();
    // The font list fills in later, so the combo is searched only once fontsListed() reports it
    // done.
    ASSERT_TRUE(test::waitFor([&] { return calendar.fontsListed(); }));
    calendar.toggleFontPanel();
    const int index = calendar.fontCombo->findText(QStringLiteral("黑体"));
    ASSERT_GE(index, 0);
    calendar.fontCombo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated(), so it is emitted by hand as a user's choice
    // would be.
    emit calendar.fontCombo->activated(index);
    calendar.fontSizeBox->setText(QStringLiteral("20"));
    calendar.toggleFontPanel();

    // The quiet exit hides the calendar and writes the chosen font to index 8 of Mset.txt and its
    // size to index 9.
    windows->exitProgram(DeskWindows::Quiet);
    EXPECT_FALSE(calendar.isVisible());
    const QStringList lines = msetLines();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[8], QStringLiteral("黑体"));
    EXPECT_EQ(lines[9].trimmed(), QStringLiteral("20"));
}

TEST_F(DeskWindowsTest, AStoredCalendarFontReachesTheCalendarAtLoad)
{
    DeskSettings s;
    s.calendarFontName = QStringLiteral("黑体");
    s.calendarFontSize = 14;
    s.textColour = QStringLiteral("255");
    // Mset.txt is written before start, so the calendar is built with size 14 and the size box
    // shows it.
    ASSERT_TRUE(saveMset(s, dir.path()));
    auto windows = startedInCalendarMode();
    CalendarWindow& calendar = *windows->calendarWindow();
    EXPECT_EQ(calendar.gridFont().family(), QStringLiteral("黑体"));
    EXPECT_EQ(calendar.gridFont().pointSize(), 14);
    EXPECT_EQ(calendar.fontSizeBox->text(), QStringLiteral("14"));
}
