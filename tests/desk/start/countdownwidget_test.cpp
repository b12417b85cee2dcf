/*
 * Drives CountdownWidget end to end against a temporary program folder, a separate SettingsStore
 * folder and the fake clock, tray, music and power-off services in FakeServices. Each test seeds
 * Mset.txt through saveMset, the Data schedule files through writeGbkLines, or store keys, and
 * then constructs the widget and calls load(). It then steps time by hand with tick() or
 * dueMomentReached(), or lets the real event loop run through waitFor. Checks cover label text,
 * visibility, timers, the files unload() writes and the calls recorded on the fakes. Parameterised
 * suites sweep stored window-mode lines, text colours, opacity settings and the two ways back to
 * normal mode.
 */
#include "common/store/settingsstore.h"
#include "common/text/linefile.h"
#include "desk/settings/desksettings.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/schedulepanel.h"
#include "desk/widget/companionwindow.h"
#include "desk/widget/settingspanel.h"
#include "desk/widget/widgetface.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"
#include "tests/support/fulldisk.h"
#include "tests/support/mouse.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

using namespace tamsel;
using namespace tamsel::desk;
using Face = WidgetFace;

namespace {

// Every test gets fresh temporary folders, so files one test writes never reach the next. store is
// declared after storeDir because members are built in declaration order and store takes
// storeDir's path.
class CountdownWidgetTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store{storeDir.path()};

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // A missing or unreadable file yields an empty array, so an absent file fails the comparison
    // instead of aborting the test.
    QByteArray bytes(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // face() is indexed by WidgetFace::Id and yields the label pointer for that part of the face.
    QString text(CountdownWidget& form, Face::Id id) const { return form.face()[id]->text(); }
};

} // namespace

// The folder starts empty, so load() must create what the first frame needs at once and leave the
// rest for later. The inner scope destroys the widget, so Mset.txt, the .dat files and the store
// are read only after it is gone.
TEST_F(CountdownWidgetTest, FirstStartInAnEmptyFolder)
{
    {
        CountdownWidget form(dir.path(), store);
        form.load();
        // The song and the files not drawn wait for the first frame.
        EXPECT_TRUE(QFile::exists(path("Data/baobao.jpg")));
        // Right after load() the second song is still missing and no music address has been set,
        // which shows that this work runs after load() returns.
        EXPECT_FALSE(QFile::exists(path("Data/2.mp3")));
        EXPECT_EQ(fakes.music.address(), QString());
        // waitFor spins the event loop until the deferred copy has happened.
        ASSERT_TRUE(test::waitFor([&] { return QFile::exists(path("Data/2.mp3")); }));
        for (const char* name : {"Data/1.mp3", "Data/2.mp3", "Data/baobao.jpg", "说明.txt"})
            EXPECT_TRUE(QFile::exists(path(name))) << name;
        // jmbk.jpg is unpacked only with the custom border, as the next test shows. TB.ico is not
        // left on disk even though the tray was handed a path ending in it.
        EXPECT_FALSE(QFile::exists(path("Data/jmbk.jpg")));
        EXPECT_FALSE(QFile::exists(path("Data/TB.ico")));
        EXPECT_EQ(fakes.tray.lastTip, CountdownWidget::kTrayTip);
        EXPECT_TRUE(fakes.tray.lastIconPath.endsWith(QStringLiteral("Data/TB.ico")));
        EXPECT_TRUE(fakes.tray.shown);
        EXPECT_EQ(text(form, Face::EventTitle), QStringLiteral("Tamsel生日"));
        EXPECT_EQ(text(form, Face::LeadWord), QStringLiteral("距离"));
        EXPECT_EQ(form.reminderText(), QString());
        EXPECT_EQ(form.settings().opacity, QStringLiteral("70"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.tickTimer().isActive());
        EXPECT_EQ(fakes.music.address(), QDir(dir.path()).filePath(QStringLiteral("Data/1.mp3")));
        // unload() returns true when its save succeeds; the unwritable-folder test expects false.
        // It also takes the tray icon down.
        EXPECT_TRUE(form.unload());
        EXPECT_FALSE(fakes.tray.shown);
    }
    const auto lines = text::readGbkLines(path("Mset.txt"));
    ASSERT_TRUE(lines);
    // Index 10 is the line the window mode is saved on, as StoredWindowMode's rewrite of it shows,
    // and " 255 " is what normal mode is written as.
    EXPECT_EQ(lines->size(), 14);
    EXPECT_EQ(lines->at(10), QStringLiteral(" 255 "));
    EXPECT_EQ(lines->at(12), QStringLiteral("黑体"));
    // An empty schedule is written as a count of 0 followed by one empty line, both
    // CRLF-terminated.
    EXPECT_EQ(bytes("Data/date.dat"), QByteArray("0\r\n\r\n"));
    EXPECT_EQ(bytes("Data/thing.dat"), QByteArray("0\r\n\r\n"));
    EXPECT_EQ(store.value(kDeskStoreApp, QStringLiteral("form1.text2(1)"), QStringLiteral("text")),
        QStringLiteral("00:00:00"));
}

// Setting form1.Checkbk1 to 1 turns on the custom border, which unpacks jmbk.jpg. The fake tray is
// set to fail far more often than the widget retries.
TEST_F(CountdownWidgetTest, BorderPictureOnlyWithCustomBorderAndIconRetriesAreBounded)
{
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Checkbk1"), QStringLiteral("Value"), QStringLiteral("1"));
    fakes.tray.failuresLeft = 100;
    CountdownWidget form(dir.path(), store);
    form.load();
    EXPECT_TRUE(QFile::exists(path("Data/jmbk.jpg")));
    // With 100 failures queued, exactly three add attempts show that the limit comes from the
    // widget, not from the fake.
    EXPECT_EQ(fakes.tray.addCalls, 3);
    EXPECT_FALSE(QFile::exists(path("Data/TB.ico")));
    EXPECT_TRUE(form.isVisible()); // the program goes on without an icon
}

// A stored settings-mode window mode makes load() switch to normal and load a second time. Normal
// mode is then written back to Mset.txt, and form1.check1(1) is stored as 0.
TEST_F(CountdownWidgetTest, SettingsModeAtStartReloadsOnceAndWritesNormalModeBack)
{
    DeskSettings s;
    s.windowMode = kWindowModeSettings;
    ASSERT_TRUE(saveMset(s, dir.path()));
    CountdownWidget form(dir.path(), store);
    form.load();
    // Exactly two loads: the second load sees normal mode and does not start over.
    EXPECT_EQ(form.loadCount(), 2);
    EXPECT_EQ(form.settings().windowMode, kWindowModeNormal);
    const auto lines = text::readGbkLines(path("Mset.txt"));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(10), QStringLiteral(" 255 "));
    EXPECT_EQ(
        store.value(kDeskStoreApp, QStringLiteral("form1.check1(1)"), QStringLiteral("value")), QStringLiteral("0"));
}

// The exact gap from 13:05:09 to midnight is 10:54:51, and from that midnight to 1 May is 18 days
// (13 to 30 April). The expected detail is one second lower, 10:54:50.
TEST_F(CountdownWidgetTest, TickShowsTheCountdown)
{
    DeskSettings s;
    s.eventDate = QDate(2017, 5, 1);
    s.shadow = 1;
    ASSERT_TRUE(saveMset(s, dir.path()));
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)));
    CountdownWidget form(dir.path(), store);
    form.load(); // runs the first tick
    // A second tick at the same fake time must give the same text that load()'s own tick gave.
    form.tick();
    EXPECT_EQ(text(form, Face::Prefix), QStringLiteral("还有"));
    EXPECT_EQ(text(form, Face::Number), QStringLiteral("18"));
    EXPECT_EQ(text(form, Face::NumberShadow), QStringLiteral("18"));
    EXPECT_EQ(text(form, Face::Unit), QStringLiteral("天"));
    EXPECT_EQ(text(form, Face::Detail), QStringLiteral("10小时54分50秒"));
    EXPECT_EQ(text(form, Face::EventDate), QStringLiteral("2017/5/1"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("还有18天10小时54分50秒"));
    // shadow = 1 makes the shadow labels visible.
    EXPECT_TRUE(form.face()[Face::DetailShadow]->isVisibleTo(&form));
}

// Worked example: from 9 September 2013 to 9 September 2016 is 3 years, to 9 April 2017 is 7 more
// months, and to 12 April is 3 more days, hence 3 岁 and 7个月3天.
TEST_F(CountdownWidgetTest, AgeModeShowsYearsAndHidesTheLeadWord)
{
    DeskSettings s;
    s.eventDate = QDate(2013, 9, 9);
    s.ageMode = 1;
    ASSERT_TRUE(saveMset(s, dir.path()));
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)));
    CountdownWidget form(dir.path(), store);
    form.load();
    EXPECT_EQ(text(form, Face::Prefix), QStringLiteral("今天"));
    EXPECT_EQ(text(form, Face::Number), QStringLiteral("3"));
    EXPECT_EQ(text(form, Face::Unit), QStringLiteral("岁"));
    EXPECT_EQ(text(form, Face::Detail), QStringLiteral("7个月3天"));
    EXPECT_FALSE(form.face()[Face::LeadWord]->isVisibleTo(&form));
}

// form1.Checkddg1 turns the timed shutdown on and form1.Text2(1) holds its time. The 40 ticks of
// 100 ms put ten ticks inside 23:30:00, yet only one call may happen.
TEST_F(CountdownWidgetTest, TimedShutdownFiresOnceInItsSecond)
{
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Checkddg1"), QStringLiteral("Value"), QStringLiteral("1"));
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Text2(1)"), QStringLiteral("text"), QStringLiteral("23:30:00"));
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(23, 29, 58)));
    CountdownWidget form(dir.path(), store);
    form.load();
    for (int tick = 0; tick < 40; ++tick) { // 23:29:58.0 .. 23:30:01.9
        form.tick();
        fakes.clock.advanceMs(100);
    }
    // The recorded argument is 30, matching the 30s in the notice text.
    EXPECT_EQ(fakes.powerOff.calls, std::vector<int>{30});
    EXPECT_EQ(text(form, Face::NoticeLine), QStringLiteral("请注意：时间到，30s后关机！"));
    EXPECT_TRUE(form.face()[Face::NoticeLine]->isVisibleTo(&form));
    // The next day at the same time it fires again.
    fakes.clock.set(QDateTime(QDate(2017, 4, 13), QTime(23, 30, 0)));
    // The guard that stops a second call within the same second does not block the same time on a
    // later day.
    form.tick();
    EXPECT_EQ(fakes.powerOff.calls.size(), 2u);
}

// Without the Checkddg1 switch, the stored time alone never fires, even across its second.
TEST_F(CountdownWidgetTest, TimedShutdownOffNeverFires)
{
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Text2(1)"), QStringLiteral("text"), QStringLiteral("23:30:00"));
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(23, 29, 59)));
    CountdownWidget form(dir.path(), store);
    form.load();
    for (int tick = 0; tick < 30; ++tick) {
        form.tick();
        fakes.clock.advanceMs(100);
    }
    EXPECT_TRUE(fakes.powerOff.calls.empty());
}

// Each .dat file starts with a count and then holds that many entries; thing.dat's entries pair
// with date.dat's by position. The 2010 dates match 12 and 13 April 2017, so the year is ignored:
// A falls today and B tomorrow.
TEST_F(CountdownWidgetTest, ScheduleReminderAtStart)
{
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    ASSERT_TRUE(text::writeGbkLines(
        path("Data/date.dat"), { QStringLiteral("2"), QStringLiteral("2010/4/12"), QStringLiteral("2010/4/13") }));
    ASSERT_TRUE(
        text::writeGbkLines(path("Data/thing.dat"), { QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("B") }));
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(9, 0)));
    bool schedulePanel = false;
    DeskHooks hooks;
    hooks.showPanel = [&](bool panel) { schedulePanel = panel; };
    CountdownWidget form(dir.path(), store, hooks);
    form.load();
    // The reminder names tomorrow's entry before today's.
    EXPECT_EQ(form.reminderText(), QStringLiteral("明天是B~今天是A~记得吗？"));
    EXPECT_TRUE(schedulePanel);
}

// A plain file named plain means plain/app can never be created, so every write into the program
// folder fails while the widget must keep running.
TEST_F(CountdownWidgetTest, UnwritableProgramFolderStillRunsAndReportsOnce)
{
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath(QStringLiteral("plain/app"));
    CountdownWidget form(folder, store);
    QStringList boxes;
    form.setMessageBox([&](const QString& m) { boxes << m; });
    form.load();
    EXPECT_TRUE(form.tickTimer().isActive());
    // Said once, in a box naming the folder, right after the first frame.
    ASSERT_TRUE(test::waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(folder)) << boxes.front().toStdString();
    form.tick();
    form.enterSettingsMode(false);
    ::testing::internal::CaptureStderr();
    // The stderr capture spans this save and unload(), so both failures are counted.
    form.applyPictureChoice(); // saves Mset.txt: fails again, but is not told twice
    EXPECT_FALSE(form.unload());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot save"), std::string::npos);
    // find and rfind agree only when cannot save appears exactly once.
    EXPECT_EQ(err.find("cannot save"), err.rfind("cannot save"));
    EXPECT_EQ(boxes.size(), 1);
}

// The wait for the deferred copy makes sure the point where a box would appear has passed before
// the empty list is checked.
TEST_F(CountdownWidgetTest, AWritableFolderIsNotMentioned)
{
    CountdownWidget form(dir.path(), store);
    QStringList boxes;
    form.setMessageBox([&](const QString& m) { boxes << m; });
    form.load();
    ASSERT_TRUE(test::waitFor([&] { return QFile::exists(path("Data/2.mp3")); }));
    ASSERT_TRUE(form.unload());
    EXPECT_TRUE(boxes.isEmpty());
}

// form1.Check1(1) set to 1 selects calendar mode: the calendar hook gets true, the first menu item
// is re-captioned, and the widget starts hidden.
TEST_F(CountdownWidgetTest, CalendarModeHidesTheWidgetAndSleepsUntilSomethingIsDue)
{
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"), QStringLiteral("1"));
    bool calendarShown = false;
    QString firstCaption;
    DeskHooks hooks;
    hooks.showCalendar = [&](bool shown) { calendarShown = shown; };
    hooks.setFirstMenuCaption = [&](const QString& c) { firstCaption = c; };
    CountdownWidget form(dir.path(), store, hooks);
    form.load();
    EXPECT_TRUE(calendarShown);
    EXPECT_EQ(firstCaption, QStringLiteral("计时器"));
    EXPECT_FALSE(form.isVisible());
    // Nothing to draw: no tick, only the timer to the next due moment.
    EXPECT_FALSE(form.tickTimer().isActive());
    EXPECT_TRUE(form.dueTimer().isActive());
    // With nothing scheduled, the due timer sleeps for its longest interval.
    EXPECT_EQ(form.dueTimer().intervalMs(), DueTimer::kLongestSleepMs);
    // Shown again (the tray's settings command), it ticks.
    form.show();
    // The tick timer follows visibility: show() starts it and hide() stops it.
    EXPECT_TRUE(form.tickTimer().isActive());
    form.hide();
    EXPECT_FALSE(form.tickTimer().isActive());
}

// In calendar mode the widget is hidden and does not tick: the new day's
// reminder and the timed shutdown come from the due timer alone.
class CountdownWidgetDueTest : public CountdownWidgetTest {
protected:
    // Calendar mode plus one solar entry, B on 13 April, and one lunar entry, L on 3/18. The hook
    // is set here, before any test body passes hooks by value to the constructor.
    void SetUp() override
    {
        store.setValue(kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"), QStringLiteral("1"));
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        ASSERT_TRUE(text::writeGbkLines(path("Data/date.dat"), {QStringLiteral("1"), QStringLiteral("2010/4/13")}));
        ASSERT_TRUE(text::writeGbkLines(path("Data/thing.dat"), {QStringLiteral("1"), QStringLiteral("B")}));
        // 2017-04-14 is 三月十八.
        ASSERT_TRUE(text::writeGbkLines(path("Data/lunardate.dat"), {QStringLiteral("1"), QStringLiteral("3/18")}));
        ASSERT_TRUE(text::writeGbkLines(path("Data/lunarthing.dat"), {QStringLiteral("1"), QStringLiteral("L")}));
        // rebuilds counts each time the widget reports a new reminder text.
        hooks.reminderChanged = [this] { ++rebuilds; };
    }
    DeskHooks hooks;
    int rebuilds = 0;
};

// The start is 150 ms before midnight on 12 April, so the first reminder speaks of 13 April only.
TEST_F(CountdownWidgetDueTest, MidnightBuildsTheNewDaysReminder)
{
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(23, 59, 59, 850)));
    CountdownWidget form(dir.path(), store, hooks);
    form.load();
    ASSERT_FALSE(form.isVisible());
    ASSERT_FALSE(form.tickTimer().isActive());
    EXPECT_EQ(form.reminderText(), QStringLiteral("明天是B~记得吗？"));
    EXPECT_EQ(rebuilds, 1);
    // Midnight is 150 ms away, so the due timer is set no later than that.
    EXPECT_LE(form.dueTimer().intervalMs(), 150);
    // The fake clock moves past midnight, and the real due timer fires through the event loop,
    // with up to 5000 ms allowed.
    fakes.clock.advanceMs(200);
    ASSERT_TRUE(test::waitFor([&] { return rebuilds == 2; }, 5000));
    // On 13 April, B is today and tomorrow's lunar 3/18 brings in L.
    EXPECT_EQ(form.reminderText(), QStringLiteral("明天是L~今天是B~记得吗？"));
    // Asleep until the next midnight, looking again at least once a minute.
    EXPECT_EQ(form.dueTimer().intervalMs(), DueTimer::kLongestSleepMs);
}

// dueMomentReached is called directly with the fake time, standing in for the due timer's wake
// after a long sleep.
TEST_F(CountdownWidgetDueTest, AWakeAfterDaysAsleepBuildsThatDaysReminder)
{
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(22, 0)));
    CountdownWidget form(dir.path(), store, hooks);
    form.load();
    EXPECT_EQ(form.reminderText(), QStringLiteral("明天是B~记得吗？"));
    // The machine slept over two midnights; the first wake sees the date.
    fakes.clock.set(QDateTime(QDate(2017, 4, 14), QTime(7, 30)));
    form.dueMomentReached(fakes.clock.now());
    // On 14 April only L is due, so B drops out of the text.
    EXPECT_EQ(form.reminderText(), QStringLiteral("今天是L~记得吗？"));
    // One rebuild at load and one for the new date.
    EXPECT_EQ(rebuilds, 2);
    form.dueMomentReached(fakes.clock.now()); // same day: nothing to rebuild
    EXPECT_EQ(rebuilds, 2);
}

// The shutdown is set for 13:05:10 and the clock starts 120 ms before it, while calendar mode
// keeps the widget hidden and not ticking.
TEST_F(CountdownWidgetDueTest, TimedShutdownFiresWhileTheWidgetIsHidden)
{
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Checkddg1"), QStringLiteral("Value"), QStringLiteral("1"));
    store.setValue(kDeskStoreApp, QStringLiteral("form1.Text2(1)"), QStringLiteral("text"), QStringLiteral("13:05:10"));
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9, 880)));
    CountdownWidget form(dir.path(), store, hooks);
    form.load();
    ASSERT_FALSE(form.tickTimer().isActive());
    EXPECT_LE(form.dueTimer().intervalMs(), 120);
    fakes.clock.advanceMs(150);
    ASSERT_TRUE(test::waitFor([&] { return !fakes.powerOff.calls.empty(); }, 5000));
    EXPECT_EQ(fakes.powerOff.calls, std::vector<int>{30});
    // Firing the shutdown shows the hidden widget so that its notice can be seen.
    EXPECT_TRUE(form.isVisible()); // the red notice is shown
    EXPECT_EQ(text(form, Face::NoticeLine), QStringLiteral("请注意：时间到，30s后关机！"));
}

// With this stored colour and shadows on, the four listed labels draw fully transparent text while
// NumberShadow stays opaque and visible.
TEST_F(CountdownWidgetTest, KeyColourTextLeavesOnlyTheShadows)
{
    DeskSettings s;
    s.textColour = QStringLiteral("12648447");
    s.shadow = 1;
    ASSERT_TRUE(saveMset(s, dir.path()));
    CountdownWidget form(dir.path(), store);
    form.load();
    for (Face::Id id : {Face::Number, Face::Prefix, Face::EventTitle, Face::EventDate})
        EXPECT_EQ(form.face()[id]->palette().color(QPalette::WindowText).alpha(), 0) << id;
    EXPECT_EQ(form.face()[Face::NumberShadow]->palette().color(QPalette::WindowText).alpha(), 255);
    EXPECT_TRUE(form.face()[Face::NumberShadow]->isVisibleTo(&form));
}

// enterSettingsMode(true) brings up the schedule panel at (4, 22) and hides the event title and
// the companion window. Unloading after leaving it still saves the settings-mode window line "
// 16711680 ".
TEST_F(CountdownWidgetTest, SettingsModeShowsOnePanelAndIsSavedAsSuch)
{
    CountdownWidget form(dir.path(), store);
    form.load();
    form.enterSettingsMode(true);
    EXPECT_TRUE(form.schedulePanel().isVisibleTo(&form));
    EXPECT_EQ(form.schedulePanel().pos(), QPoint(4, 22));
    EXPECT_FALSE(form.face()[Face::EventTitle]->isVisibleTo(&form));
    EXPECT_FALSE(form.companion().isVisible());
    form.enterSettingsMode(false);
    EXPECT_FALSE(form.schedulePanel().isVisibleTo(&form));
    ASSERT_TRUE(form.unload());
    EXPECT_EQ(text::readGbkLines(path("Mset.txt"))->at(10), QStringLiteral(" 16711680 "));
}

// Settings mode at start must be reset and saved, but the FullDisk guard makes every save fail.
// The failure must not send the reset round again.
TEST_F(CountdownWidgetTest, SettingsModeResetRunsOnceWhenItsSaveFails)
{
    DeskSettings s;
    s.windowMode = kWindowModeSettings;
    ASSERT_TRUE(saveMset(s, dir.path()));
    // in_place builds the guard at once, and reset() after load() lifts the full-disk condition
    // before the file is read back.
    std::optional<test::FullDisk> full(std::in_place);
    int passes = 0;
    DeskHooks hooks;
    // Each pass through the reset captions the menu; should it start over
    // and over, the disk "frees up" so that the test ends and fails.
    hooks.setFirstMenuCaption = [&](const QString&) {
        if (++passes > 8)
            full->lift();
    };
    CountdownWidget form(dir.path(), store, hooks);
    form.load();
    full.reset();
    // Two loads despite the failed save: the reset ran once and the widget comes up normal,
    // visible and ticking.
    EXPECT_EQ(form.loadCount(), 2);
    EXPECT_EQ(form.settings().windowMode, kWindowModeNormal);
    EXPECT_EQ(form.settings().calendarMode, 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.tickTimer().isActive());
    // Nothing was written: the old file is still there, whole.
    const auto lines = text::readGbkLines(path("Mset.txt"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), kMsetLineCount) << bytes("Mset.txt").toStdString();
    // The untouched file still carries the settings-mode line.
    EXPECT_EQ(lines->at(10), QStringLiteral(" 16711680 "));
}

// Any stored window line that is not the settings-mode value shows the widget after a single load,
// and normal mode is written back.
class StoredWindowMode : public CountdownWidgetTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(StoredWindowMode, AnythingButSettingsModeShowsTheWidget)
{
    DeskSettings s;
    ASSERT_TRUE(saveMset(s, dir.path()));
    auto lines = *text::readGbkLines(path("Mset.txt"));
    // The line is replaced verbatim, spaces included, so the widget's own parsing of it is what
    // gets tested.
    lines[10] = QString::fromLatin1(GetParam());
    ASSERT_TRUE(text::writeGbkLines(path("Mset.txt"), lines));
    {
        CountdownWidget form(dir.path(), store);
        form.load();
        EXPECT_EQ(form.loadCount(), 1);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.companion().isVisible());
        EXPECT_TRUE(form.tickTimer().isActive());
        ASSERT_TRUE(form.unload());
    }
    EXPECT_EQ(text::readGbkLines(path("Mset.txt"))->at(10), QStringLiteral(" 255 "));
}

// The set includes negative, non-numeric and large values, one line a single unit above the
// settings-mode value, and the normal value itself.
INSTANTIATE_TEST_SUITE_P(Lines, StoredWindowMode,
    ::testing::Values(" 0 ", " 12345 ", "-1", " 65280 ", " 16711681 ", "2147483647", "abc", " 255 "));

// A reminder at start brings up the schedule panel, but it is placed clear of the widget's rect so
// the countdown stays visible, and the settings panel stays hidden.
TEST_F(CountdownWidgetTest, ReminderAtStartLeavesTheCountdownInView)
{
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    ASSERT_TRUE(text::writeGbkLines(path("Data/date.dat"), {QStringLiteral("1"), QStringLiteral("2010/4/12")}));
    ASSERT_TRUE(text::writeGbkLines(path("Data/thing.dat"), {QStringLiteral("1"), QStringLiteral("A")}));
    fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(9, 0)));
    CountdownWidget form(dir.path(), store);
    form.load();
    ASSERT_FALSE(form.reminderText().isEmpty());
    EXPECT_FALSE(form.rect().intersects(form.schedulePanel().geometry()));
    EXPECT_FALSE(form.settingsPanel().isVisibleTo(&form));
    EXPECT_TRUE(form.face()[Face::Number]->isVisibleTo(&form));
    // The tray menu's schedule command still brings the panel up.
    form.enterSettingsMode(true);
    // The schedule command moves the panel to the same (4, 22) that settings mode uses.
    EXPECT_EQ(form.schedulePanel().pos(), QPoint(4, 22));
}

namespace {

// restore is the form1.Checkhs2 value, opacity the form1.Combo1 text, and opaque whether a
// background corner should be drawn at full alpha.
struct OwnPictureCase {
    const char* restore;
    const char* opacity;
    bool opaque;
};

class WidgetOwnPicture : public CountdownWidgetTest, public ::testing::WithParamInterface<OwnPictureCase> { };

} // namespace

// grab() renders the face off screen. The pixel at (6, height - 6) lies inside the rounded shape
// where no label covers it.
TEST_P(WidgetOwnPicture, OpaqueOnlyWithItsOwnPicture)
{
    const OwnPictureCase& c = GetParam();
    store.setValue(
        kDeskStoreApp, QStringLiteral("form1.Checkhs2"), QStringLiteral("Value"), QString::fromLatin1(c.restore));
    store.setValue(
        kDeskStoreApp, QStringLiteral("form1.Combo1"), QStringLiteral("text"), QString::fromLatin1(c.opacity));
    CountdownWidget form(dir.path(), store);
    form.load();
    // A corner inside the rounded shape where no label lies.
    const QImage face = form.grab().toImage();
    const QColor corner = face.pixelColor(6, face.height() - 6);
    EXPECT_EQ(corner.alpha() == 255, c.opaque) << corner.alpha();
}

// Opaque whenever Checkhs2 is 1, whatever the opacity, or when opacity is 100. Only 0 with 70 is
// translucent.
INSTANTIATE_TEST_SUITE_P(Settings, WidgetOwnPicture,
    ::testing::Values(OwnPictureCase{"1", "70", true}, OwnPictureCase{"1", "10", true},
        OwnPictureCase{"1", "100", true}, OwnPictureCase{"0", "100", true}, OwnPictureCase{"0", "70", false}));

namespace {

class UnconvertibleTextColour : public CountdownWidgetTest, public ::testing::WithParamInterface<const char*> { };

} // namespace

// A first widget with no Mset.txt records the design colour of every label, and its unload()
// writes a file that saveMset then overwrites with the odd colour.
TEST_P(UnconvertibleTextColour, KeepsTheDesignColours)
{
    std::vector<QColor> design;
    {
        CountdownWidget plain(dir.path(), store);
        plain.load();
        for (int id = 0; id < Face::Count; ++id)
            design.push_back(plain.face()[Face::Id(id)]->palette().color(QPalette::WindowText));
        plain.unload();
    }
    DeskSettings s;
    s.textColour = QString::fromLatin1(GetParam());
    ASSERT_TRUE(saveMset(s, dir.path()));
    CountdownWidget form(dir.path(), store);
    form.load();
    for (int id = 0; id < Face::Count; ++id)
        EXPECT_EQ(form.face()[Face::Id(id)]->palette().color(QPalette::WindowText), design[std::size_t(id)]) << id;
}

// The values run above the range, up to 32-bit all-ones, negative, with trailing junk, and past 64
// bits.
INSTANTIATE_TEST_SUITE_P(Lines, UnconvertibleTextColour,
    ::testing::Values("abc", "16777216", "4294967295", "-1", "255abc", "99999999999999999999"));

// 16777215 is the top of the range that 16777216 just overshoots in the previous suite, and it
// comes out as white.
TEST_F(CountdownWidgetTest, ATextColourInRangeColoursTheText)
{
    DeskSettings s;
    s.textColour = QStringLiteral("16777215");
    ASSERT_TRUE(saveMset(s, dir.path()));
    CountdownWidget form(dir.path(), store);
    form.load();
    EXPECT_EQ(form.face()[Face::EventTitle]->palette().color(QPalette::WindowText), QColor(255, 255, 255));
}

// Both ways out of settings mode: the close button on the title bar, and the
// tray menu's view switch, which unloads and loads the widget.
class BackToNormalMode : public CountdownWidgetTest, public ::testing::WithParamInterface<std::tuple<int, bool>> { };

// For each shadow setting and each way out, both settings-mode variants must end with exactly the
// label visibility that normal mode had before, the event title restored, and the translucent
// background back.
TEST_P(BackToNormalMode, ShowsEveryLabelNormalModeShows)
{
    const auto [shadow, closeButton] = GetParam();
    DeskSettings s;
    s.mute = 1;
    s.shadow = shadow;
    s.eventName = QStringLiteral("考试");
    ASSERT_TRUE(saveMset(s, dir.path()));
    CountdownWidget form(dir.path(), store);
    form.load();
    auto shownLabels = [&form] {
        std::vector<bool> shown;
        for (int id = 0; id < Face::Count; ++id)
            shown.push_back(form.face()[Face::Id(id)]->isVisibleTo(&form));
        return shown;
    };
    const std::vector<bool> normal = shownLabels();
    ASSERT_TRUE(normal[Face::EventTitle]);
    for (const bool schedulePanel : {false, true}) {
        form.enterSettingsMode(schedulePanel);
        if (closeButton) {
            // (460, 12) is the close button on the settings-mode title bar; the action happens on
            // release.
            test::press(form, {460, 12});
            test::release(form, {460, 12});
        } else {
            // The tray's view switch: the mode is set to normal in memory and the widget is
            // unloaded and loaded again.
            form.settings().windowMode = kWindowModeNormal;
            ASSERT_TRUE(form.unload());
            form.load();
        }
        EXPECT_EQ(form.settings().windowMode, kWindowModeNormal);
        EXPECT_EQ(shownLabels(), normal) << "schedule panel " << schedulePanel;
        EXPECT_EQ(text(form, Face::EventTitle), QStringLiteral("考试"));
        EXPECT_EQ(text(form, Face::EventTitleShadow), QStringLiteral("考试"));
        EXPECT_TRUE(form.testAttribute(Qt::WA_TranslucentBackground)); // see-through again
    }
}

// Combine yields four cases: shadow off or on, times close button or view switch.
INSTANTIATE_TEST_SUITE_P(ShadowAndWay, BackToNormalMode,
    ::testing::Combine(::testing::Values(0, 1), ::testing::Bool()));
