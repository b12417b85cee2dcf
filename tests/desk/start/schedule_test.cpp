/*
 * Tests how the Gregorian schedule is saved to and loaded from the two files date.dat and
 * thing.dat, and how reminders are built from it. Each file holds a count line followed by CRLF
 * rows, and the thing file is GBK-encoded. Loading reads no more rows than the count line allows,
 * and it loads nothing unless both files are present. A parameter table runs buildReminder over
 * year ends, leap days and mixed rows. A final test checks that add, select and removeSelected
 * keep the two lists the same length.
 */
#include "common/text/linefile.h"
#include "desk/start/schedule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// The Data folder is created first, since the schedule files live there. An ASSERT failure here
// returns only from this helper.
void writeData(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    QFile f(dir.filePath(QStringLiteral("Data/") + QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file gives an empty array, so the byte comparisons fail plainly instead of stopping
// the test.
QByteArray readData(const QTemporaryDir& dir, const char* name)
{
    QFile f(dir.filePath(QStringLiteral("Data/") + QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lists are filled directly, not through add, so texts such as "not a date" stay exactly as
// written.
Schedule scheduleOf(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows)
{
    Schedule s;
    for (const auto& [date, thing] : rows) {
        s.dates << QString::fromUtf16(date);
        s.things << QString::fromUtf16(thing);
    }
    return s;
}

} // namespace

TEST(ScheduleFiles, EmptyListsAreZeroAndAnEmptyLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(saveSchedule(Schedule(), dir.path()));
    EXPECT_EQ(readData(dir, "date.dat"), QByteArray("0\r\n\r\n"));
    EXPECT_EQ(readData(dir, "thing.dat"), QByteArray("0\r\n\r\n"));
    const Schedule back = loadSchedule(dir.path());
    EXPECT_TRUE(back.dates.isEmpty());
    EXPECT_TRUE(back.things.isEmpty());
}

TEST(ScheduleFiles, RowsRoundTripInGbk)
{
    QTemporaryDir dir;
    Schedule s = scheduleOf({{u"2016/12/31", u"跨年"}, {u"not a date", u"（空白）"}});
    ASSERT_TRUE(saveSchedule(s, dir.path()));
    // The date file is plain ASCII, while the thing file goes through the GBK line writer.
    EXPECT_EQ(readData(dir, "date.dat"), QByteArray("2\r\n2016/12/31\r\nnot a date\r\n"));
    EXPECT_EQ(readData(dir, "thing.dat"), text::joinGbkLines({QStringLiteral("2"), QStringLiteral("跨年"), QStringLiteral("（空白）")}));
    const Schedule back = loadSchedule(dir.path());
    EXPECT_EQ(back.dates, s.dates);
    EXPECT_EQ(back.things, s.things);
}

// The count caps how many rows are read but never adds rows: 2000000000 with two rows gives two,
// and count 1 over A and B gives only A. A negative or non-numeric count gives none.
TEST(ScheduleFiles, CountLineIsNotTrusted)
{
    QTemporaryDir dir;
    writeData(dir, "date.dat", "2000000000\r\n2017/1/1\r\n2017/1/2\r\n");
    writeData(dir, "thing.dat", "1\r\nA\r\nB\r\n");
    Schedule s = loadSchedule(dir.path());
    EXPECT_EQ(s.dates.size(), 2);
    EXPECT_EQ(s.things, QStringList{QStringLiteral("A")});
    writeData(dir, "date.dat", "-5\r\n2017/1/1\r\n");
    writeData(dir, "thing.dat", "abc\r\nA\r\n");
    s = loadSchedule(dir.path());
    EXPECT_TRUE(s.dates.isEmpty());
    EXPECT_TRUE(s.things.isEmpty());
}

// Only date.dat exists here, so nothing at all is loaded.
TEST(ScheduleFiles, BothFilesOrNothing)
{
    QTemporaryDir dir;
    writeData(dir, "date.dat", "1\r\n2017/1/1\r\n");
    EXPECT_TRUE(loadSchedule(dir.path()).dates.isEmpty());
}

struct ReminderCase {
    const char* name;
    QDate today;
    Schedule schedule;
    QString expected;
};

class Reminder : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(Reminder, BuildsTomorrowBeforeToday)
{
    EXPECT_EQ(buildReminder(GetParam().schedule, GetParam().today), GetParam().expected) << GetParam().name;
}

// A 2/29 entry is not moved to 2/28 in a common year. In "mixed", the 2001-4-13 form still counts
// for tomorrow, while "bad" is ignored.
INSTANTIATE_TEST_SUITE_P(Table, Reminder, ::testing::Values(
    ReminderCase{"yearEndTomorrow", QDate(2020, 12, 30), scheduleOf({{u"1999/12/31", u"跨年"}}), QStringLiteral("明天是跨年~记得吗？")},
    ReminderCase{"yearEndToday", QDate(2021, 12, 31), scheduleOf({{u"1999/12/31", u"跨年"}}), QStringLiteral("今天是跨年~记得吗？")},
    ReminderCase{"leapDayInLeapYear", QDate(2016, 2, 28), scheduleOf({{u"2012/2/29", u"L"}}), QStringLiteral("明天是L~记得吗？")},
    ReminderCase{"leapDayOnItsDay", QDate(2016, 2, 29), scheduleOf({{u"2012/2/29", u"L"}}), QStringLiteral("今天是L~记得吗？")},
    ReminderCase{"leapDayCommonYear", QDate(2017, 2, 28), scheduleOf({{u"2012/2/29", u"L"}}), QString()},
    ReminderCase{"twoTomorrow", QDate(2017, 4, 12), scheduleOf({{u"2010/4/13", u"X"}, {u"2011/4/13", u"Y"}}), QStringLiteral("明天是X~Y~记得吗？")},
    ReminderCase{"mixed", QDate(2017, 4, 12),
                 scheduleOf({{u"2010/4/12", u"A"}, {u"2011/4/13", u"B"}, {u"bad", u"Z"}, {u"2001-4-13", u"C"}}),
                 QStringLiteral("明天是B~C~今天是A~记得吗？")},
    ReminderCase{"nothingDue", QDate(2017, 4, 12), scheduleOf({{u"2010/5/12", u"A"}}), QString()}));

TEST(Schedule, AddAndRemoveKeepTheListsParallel)
{
    Schedule s;
    s.add(QDate(2017, 1, 1), QStringLiteral("A"));
    s.add(QDate(2017, 1, 2), QString());
    s.add(QDate(2017, 1, 3), QStringLiteral("C"));
    s.add(QDate(2017, 1, 4), QStringLiteral("D"));
    // add stores （空白） in place of an empty text.
    EXPECT_EQ(s.things[1], QStringLiteral("（空白）"));
    s.select(2);
    s.removeSelected();
    EXPECT_EQ(s.dates, (QStringList{QStringLiteral("2017/1/1"), QStringLiteral("2017/1/2"), QStringLiteral("2017/1/4")}));
    EXPECT_EQ(s.things, (QStringList{QStringLiteral("A"), QStringLiteral("（空白）"), QStringLiteral("D")}));
    // Removing a row also clears the selection.
    EXPECT_EQ(s.selected, -1);
    s.removeSelected(); // nothing selected: nothing removed
    EXPECT_EQ(s.dates.size(), 3);
    s.select(7);
    // An index past the last row leaves the selection at -1.
    EXPECT_EQ(s.selected, -1);
}
