/*
 * Drives the SchedulePanel widget with real mouse clicks on its two lists and on its add and
 * remove zones. Every change must reach both the Schedule passed in and the panel's parallel date
 * and thing lists. The zones act only while the callback passed to the constructor returns true.
 * Checking the lunar box swaps the date picker for month and day combos, and lunar entries go only
 * into the schedule's lunar lists. In the panel's lists, lunar entries are shown after the
 * Gregorian rows.
 */
#include "desk/start/schedulepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamsel::desk;

namespace {

// The zones are in twips; these points are their middles in pixels.
const QPoint kAdd(108, 84);
// kAdd and kRemove sit on the same row; only the x coordinate picks the zone.
const QPoint kRemove(321, 84);

// Rows A to D on 2017-01-01 to 2017-01-04, so row 2 is C on 2017/1/3.
Schedule fourEntries()
{
    Schedule s;
    for (int day = 1; day <= 4; ++day)
        s.add(QDate(2017, 1, day), QString(QChar(u'A' + day - 1)));
    return s;
}

// The click goes to the viewport, at the middle of the item's rectangle, because the viewport is
// what receives mouse events over the items.
void clickRow(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// Picking a row in either list moves the other list to the same row. The remove click then deletes
// C from the schedule and from both lists.
TEST(SchedulePanel, ClickingARowSelectsItInBothListsAndRemoveDeletesIt)
{
    Schedule schedule = fourEntries();
    SchedulePanel panel(schedule, [] { return true; });
    panel.show();
    clickRow(panel.thingList, 2);
    EXPECT_EQ(panel.dateList->currentRow(), 2);
    clickRow(panel.dateList, 2);
    EXPECT_EQ(panel.thingList->currentRow(), 2);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kRemove);
    EXPECT_EQ(schedule.dates,
        (QStringList { QStringLiteral("2017/1/1"), QStringLiteral("2017/1/2"), QStringLiteral("2017/1/4") }));
    EXPECT_EQ(schedule.things, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    EXPECT_EQ(panel.dateList->count(), 3);
    EXPECT_EQ(panel.thingList->count(), 3);
}

TEST(SchedulePanel, AddUsesThePickerAndBlankForNoText)
{
    Schedule schedule;
    SchedulePanel panel(schedule, [] { return true; });
    // The picker starts at 2014-12-12 before anything is chosen.
    EXPECT_EQ(panel.datePicker->date(), QDate(2014, 12, 12));
    panel.datePicker->setDate(QDate(2017, 12, 31));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kAdd);
    panel.thingBox->setText(QStringLiteral("跨年"));
    // A right click on the add zone adds as well. The text box keeps its text after adding.
    QTest::mouseClick(&panel, Qt::RightButton, {}, kAdd);
    EXPECT_EQ(schedule.dates, (QStringList{QStringLiteral("2017/12/31"), QStringLiteral("2017/12/31")}));
    EXPECT_EQ(schedule.things, (QStringList{QStringLiteral("（空白）"), QStringLiteral("跨年")}));
    EXPECT_EQ(panel.thingBox->text(), QStringLiteral("跨年"));
}

// While the callback returns false, neither zone changes the schedule, even with a row selected.
TEST(SchedulePanel, ZonesActOnlyInSettingsMode)
{
    Schedule schedule = fourEntries();
    bool settingsMode = false;
    SchedulePanel panel(schedule, [&] { return settingsMode; });
    panel.dateList->setCurrentRow(0);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kRemove);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kAdd);
    EXPECT_EQ(schedule.dates.size(), 4);
    settingsMode = true;
    // x 50 lies left of the add zone, so even in settings mode this click adds nothing.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(50, 84)); // left of the add zone
    EXPECT_EQ(schedule.dates.size(), 4);
}

// Zone edges are given in twips. The add zone accepts x from 921 but not 920 or 2320, and y 1200
// and 1440 but not 1080. The remove zone accepts x 5419 but not 5420.
TEST(SchedulePanel, ZoneEdges)
{
    EXPECT_FALSE(SchedulePanel::inAddZone({920, 1200}));
    EXPECT_TRUE(SchedulePanel::inAddZone({921, 1440}));
    EXPECT_FALSE(SchedulePanel::inAddZone({921, 1080}));
    EXPECT_FALSE(SchedulePanel::inAddZone({2320, 1200}));
    EXPECT_TRUE(SchedulePanel::inRemoveZone({5419, 1081}));
    EXPECT_FALSE(SchedulePanel::inRemoveZone({5420, 1081}));
}

TEST(SchedulePanel, LunarChoiceAddsALunarEntryShownInChinese)
{
    Schedule schedule = fourEntries();
    SchedulePanel panel(schedule, [] { return true; });
    panel.show();
    // The lunar combos stay hidden until the lunar box is checked.
    EXPECT_FALSE(panel.lunarMonthCombo->isVisible());
    // 2020-06-06 is 闰四月十五: the boxes start there, and 2020 offers 闰四月.
    panel.datePicker->setDate(QDate(2020, 6, 6));
    panel.lunarCheck->setChecked(true);
    EXPECT_FALSE(panel.datePicker->isVisible());
    EXPECT_TRUE(panel.lunarMonthCombo->isVisible());
    // In a year with a leap month there are 13 months, the leap month placed right after its plain
    // month: 四月 at index 3, then 闰四月 at index 4.
    ASSERT_EQ(panel.lunarMonthCombo->count(), 13);
    EXPECT_EQ(panel.lunarMonthCombo->itemText(3), QStringLiteral("四月"));
    EXPECT_EQ(panel.lunarMonthCombo->itemText(4), QStringLiteral("闰四月"));
    EXPECT_EQ(panel.lunarMonthCombo->currentText(), QStringLiteral("闰四月"));
    EXPECT_EQ(panel.lunarDayCombo->currentText(), QStringLiteral("十五"));
    panel.thingBox->setText(QStringLiteral("生日"));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kAdd);
    // Then 八月三十 by hand.
    panel.lunarMonthCombo->setCurrentIndex(8);
    panel.lunarDayCombo->setCurrentIndex(29);
    panel.thingBox->clear();
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kAdd);
    EXPECT_EQ(schedule.dates.size(), 4);
    EXPECT_EQ(schedule.lunarDates, (QStringList{QStringLiteral("闰4/15"), QStringLiteral("8/30")}));
    EXPECT_EQ(schedule.lunarThings, (QStringList{QStringLiteral("生日"), QStringLiteral("（空白）")}));
    ASSERT_EQ(panel.dateList->count(), 6);
    // Lunar rows come after the four Gregorian rows, named in Chinese rather than in their stored
    // form.
    EXPECT_EQ(panel.dateList->item(4)->text(), QStringLiteral("闰四月十五"));
    EXPECT_EQ(panel.dateList->item(5)->text(), QStringLiteral("八月三十"));
    EXPECT_EQ(panel.thingList->item(4)->text(), QStringLiteral("生日"));

    // A lunar row is removed from the lunar lists only.
    clickRow(panel.dateList, 4);
    // Row 4 is the first lunar row, so the remove click deletes from the lunar lists and leaves
    // all four Gregorian dates.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kRemove);
    EXPECT_EQ(schedule.lunarDates, QStringList{QStringLiteral("8/30")});
    EXPECT_EQ(schedule.dates.size(), 4);
    EXPECT_EQ(panel.thingList->count(), 5);

    // A year without a leap month offers the twelve months.
    panel.lunarCheck->setChecked(false);
    panel.datePicker->setDate(QDate(2021, 6, 6));
    panel.lunarCheck->setChecked(true);
    EXPECT_EQ(panel.lunarMonthCombo->count(), 12);
}
