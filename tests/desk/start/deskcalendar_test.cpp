// The calendar window as the owner of tamseldesk's windows shows it.

#include "common/store/settingsstore.h"
#include "common/text/linefile.h"
#include "desk/calendar/calendarparts.h"
#include "desk/calendar/frmmain.h"
#include "desk/start/deskwindows.h"
#include "desk/start/form1.h"
#include "desk/widget/form2.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// Fixture with two temporary folders: dir receives Mset.txt and goes to DeskWindows, while
// storeDir backs the SettingsStore; store is declared after storeDir because members are
// initialised in declaration order.
class DeskCalendar : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    test::FakeServices fakes;
    SettingsStore store{storeDir.path()};

    void SetUp() override
    {
        // Each test starts from an Mset.txt with mute set to 1; a failed save stops the test here.
        DeskSettings s;
        s.mute = 1;
        ASSERT_TRUE(saveMset(s, dir.path()));
    }

    // Writing "1" under form1.Check1(1) before construction is what makes start() open the
    // calendar view; without it start() makes no calendar, as the desk-mode test shows.
    std::unique_ptr<DeskWindows> startedInCalendarMode()
    {
        store.setValue(kDeskStoreApp, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"),
                       QStringLiteral("1"));
        auto windows = std::make_unique<DeskWindows>(dir.path(), store);
        windows->start();
        return windows;
    }

    QStringList msetLines() const
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Mset.txt")));
        // A missing or unreadable file yields an empty list, so the callers' size assertions fail
        // instead of indexing past the end.
        return f.open(QIODevice::ReadOnly) ? text::splitGbkLines(f.readAll()) : QStringList();
    }
};

} // namespace

TEST_F(DeskCalendar, CalendarModeAtStartShowsTheCalendarOverItsCompanion)
{
    auto windows = startedInCalendarMode();
    frmMain* calendar = windows->calendarWindow();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_FALSE(windows->form1().isVisible());
    EXPECT_TRUE(windows->form1().timer1().isActive()); // the widget's tick still runs
    Form2& companion = windows->form1().companion();
    EXPECT_TRUE(companion.isVisible());
    // In calendar mode the companion takes the calendar's geometry, not that of the hidden form1.
    EXPECT_EQ(companion.geometry(), calendar->geometry());
    EXPECT_EQ(calendar->heading(), QStringLiteral("2017年4月12日 星期三  丁酉(鸡) 三月十六"));

    // Enlarged and rolled up, the companion stays behind or steps aside.
    calendar->Label2_Click();
    EXPECT_EQ(companion.geometry(), calendar->geometry());
    // The second click undoes the enlargement, so roll-up is checked at the normal size.
    calendar->Label2_Click();
    // A move to (1, 200) rolls the calendar up, and the companion must hide rather than keep the
    // old geometry.
    QTest::mouseMove(calendar, QPoint(1, 200));
    ASSERT_TRUE(calendar->rolledUp());
    EXPECT_FALSE(companion.isVisible());
    // A move to (200, 30) brings the companion back with the calendar's geometry.
    QTest::mouseMove(calendar, QPoint(200, 30));
    EXPECT_TRUE(companion.isVisible());
    EXPECT_EQ(companion.geometry(), calendar->geometry());
}

TEST_F(DeskCalendar, DeskModeMakesNoCalendarUntilTheViewSwitches)
{
    auto windows = std::make_unique<DeskWindows>(dir.path(), store);
    windows->start();
    EXPECT_EQ(windows->calendarWindow(), nullptr);
    windows->menuCommand(MenuViewSwitch);
    ASSERT_NE(windows->calendarWindow(), nullptr);
    EXPECT_TRUE(windows->calendarWindow()->isVisible());
    EXPECT_FALSE(windows->form1().isVisible());
    // Switching back only hides the calendar: the pointer stays non-null, so the window is kept.
    windows->menuCommand(MenuViewSwitch);
    EXPECT_FALSE(windows->calendarWindow()->isVisible());
    EXPECT_TRUE(windows->form1().isVisible());
}

TEST_F(DeskCalendar, FontChosenInThePanelIsSavedOnExit)
{
    auto windows = startedInCalendarMode();
    frmMain& calendar = *windows->calendarWindow();
    // The font list fills in later, so the combo is searched only once fontsListed() reports it
    // done.
    ASSERT_TRUE(test::waitFor([&] { return calendar.fontsListed(); }));
    calendar.Label7_Click();
    const int index = calendar.Combo1->findText(QStringLiteral("黑体"));
    ASSERT_GE(index, 0);
    calendar.Combo1->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated(), which Qt sends only for user choices, so it
    // is emitted by hand to run the calendar's handler.
    emit calendar.Combo1->activated(index);
    calendar.Text1->setText(QStringLiteral("20"));
    calendar.Label7_Click();

    // The quiet exit writes Mset.txt, where index 8 holds the font name and index 9 the size.
    windows->exitProgram(DeskWindows::Quiet);
    EXPECT_FALSE(calendar.isVisible());
    const QStringList lines = msetLines();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[8], QStringLiteral("黑体"));
    EXPECT_EQ(lines[9].trimmed(), QStringLiteral("20"));
}

TEST_F(DeskCalendar, AStoredFontReachesTheCalendarAtLoad)
{
    DeskSettings s;
    s.mute = 1;
    s.calendarFontName = QStringLiteral("黑体");
    s.calendarFontSize = 14;
    s.textColour = QStringLiteral("255");
    // Replaces the file SetUp wrote with one that also carries a font name, size 14 and a text
    // colour, before the calendar exists.
    ASSERT_TRUE(saveMset(s, dir.path()));
    auto windows = startedInCalendarMode();
    frmMain& calendar = *windows->calendarWindow();
    EXPECT_EQ(calendar.gridFont().family(), QStringLiteral("黑体"));
    EXPECT_EQ(calendar.gridFont().pointSize(), 14);
    EXPECT_EQ(calendar.Text1->text(), QStringLiteral("14"));
}
