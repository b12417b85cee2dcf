#include "desk/start/schedulepanel.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamsel::desk;

namespace {

// The zones are in twips; these points are their middles in pixels.
const QPoint kAdd(108, 84);
const QPoint kRemove(321, 84);

Schedule fourEntries()
{
    Schedule s;
    for (int day = 1; day <= 4; ++day)
        s.add(QDate(2017, 1, day), QString(QChar(u'A' + day - 1)));
    return s;
}

void clickRow(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

TEST(SchedulePanel, ClickingARowSelectsItInBothListsAndRemoveDeletesIt)
{
    Schedule schedule = fourEntries();
    SchedulePanel panel(schedule, [] { return true; });
    panel.show();
    clickRow(panel.List2, 2);
    EXPECT_EQ(panel.List1->currentRow(), 2);
    clickRow(panel.List1, 2);
    EXPECT_EQ(panel.List2->currentRow(), 2);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kRemove);
    EXPECT_EQ(schedule.dates, (QStringList{QStringLiteral("2017/1/1"), QStringLiteral("2017/1/2"), QStringLiteral("2017/1/4")}));
    EXPECT_EQ(schedule.things, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
    EXPECT_EQ(panel.List1->count(), 3);
    EXPECT_EQ(panel.List2->count(), 3);
}

TEST(SchedulePanel, AddUsesThePickerAndBlankForNoText)
{
    Schedule schedule;
    SchedulePanel panel(schedule, [] { return true; });
    EXPECT_EQ(panel.DTPicker51->date(), QDate(2014, 12, 12));
    panel.DTPicker51->setDate(QDate(2017, 12, 31));
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kAdd);
    panel.Text51->setText(QStringLiteral("跨年"));
    QTest::mouseClick(&panel, Qt::RightButton, {}, kAdd);
    EXPECT_EQ(schedule.dates, (QStringList{QStringLiteral("2017/12/31"), QStringLiteral("2017/12/31")}));
    EXPECT_EQ(schedule.things, (QStringList{QStringLiteral("（空白）"), QStringLiteral("跨年")}));
    EXPECT_EQ(panel.Text51->text(), QStringLiteral("跨年"));
}

TEST(SchedulePanel, ZonesActOnlyInSettingsMode)
{
    Schedule schedule = fourEntries();
    bool settingsMode = false;
    SchedulePanel panel(schedule, [&] { return settingsMode; });
    panel.List1->setCurrentRow(0);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kRemove);
    QTest::mouseClick(&panel, Qt::LeftButton, {}, kAdd);
    EXPECT_EQ(schedule.dates.size(), 4);
    settingsMode = true;
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(50, 84)); // left of the add zone
    EXPECT_EQ(schedule.dates.size(), 4);
}

TEST(SchedulePanel, ZoneEdges)
{
    EXPECT_FALSE(SchedulePanel::inAddZone({920, 1200}));
    EXPECT_TRUE(SchedulePanel::inAddZone({921, 1440}));
    EXPECT_FALSE(SchedulePanel::inAddZone({921, 1080}));
    EXPECT_FALSE(SchedulePanel::inAddZone({2320, 1200}));
    EXPECT_TRUE(SchedulePanel::inRemoveZone({5419, 1081}));
    EXPECT_FALSE(SchedulePanel::inRemoveZone({5420, 1081}));
}
