// Lunar schedule entries: when they fall, how they are stored, and the
// reminders and lists built from them.

#include "common/text/linefile.h"
#include "desk/calendar/lunarday.h"
#include "desk/start/schedule.h"
#include "tests/support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

// One table row: the stored text as parseLunarRow reads it, the lunar year to place it in, and the
// Gregorian day expected.
struct FallsCase {
    const char* row;
    int lunarYear;
    QDate expected; // invalid: falls on no day that year
};

class LunarFalls : public ::testing::TestWithParam<FallsCase> {};

TEST_P(LunarFalls, OnTheDayOfItsLunarYear)
{
    // Every row in the table is a valid stored form, so a parse failure stops the case before
    // lunarOccurrence is asked anything.
    const auto date = parseLunarRow(QString::fromUtf8(GetParam().row));
    ASSERT_TRUE(date) << GetParam().row;
    // The result is empty for a year outside the engine's range; the table uses 1899 and 2050 for
    // this.
    const auto day = lunarOccurrence(*date, GetParam().lunarYear);
    // An invalid expected date means the row must not fall at all, and there is no day to compare.
    if (!GetParam().expected.isValid()) {
        EXPECT_FALSE(day) << GetParam().row << " " << GetParam().lunarYear;
        return;
    }
    ASSERT_TRUE(day) << GetParam().row << " " << GetParam().lunarYear;
    EXPECT_EQ(*day, GetParam().expected) << GetParam().row << " " << GetParam().lunarYear << " gave "
                                         << day->toString(Qt::ISODate).toStdString();
}

// Dates from published lunar calendars, not from the engine.
INSTANTIATE_TEST_SUITE_P(Table, LunarFalls, ::testing::Values(
    // 2020 has 闰四月, 2021 has none.
    FallsCase{"闰4/15", 2020, QDate(2020, 6, 6)},
    FallsCase{"4/15", 2020, QDate(2020, 5, 7)},
    FallsCase{"闰4/15", 2021, QDate(2021, 5, 26)},
    FallsCase{"4/15", 2021, QDate(2021, 5, 26)},
    // 2025 repeats month 6: 六月 has 30 days, 闰六月 29.
    FallsCase{"6/30", 2025, QDate(2025, 7, 24)},
    FallsCase{"闰6/1", 2025, QDate(2025, 7, 25)},
    FallsCase{"闰6/30", 2025, QDate(2025, 8, 22)},
    FallsCase{"7/1", 2025, QDate(2025, 8, 23)},
    // 腊月 of 29 days (lunar 2024 and 2025) and of 30 days (lunar 2022).
    FallsCase{"12/30", 2024, QDate(2025, 1, 28)},
    FallsCase{"12/30", 2025, QDate(2026, 2, 16)},
    FallsCase{"12/30", 2022, QDate(2023, 1, 21)},
    // 二月 of 30 days (2017, and 2023 before its 闰二月) and of 29 (2025).
    FallsCase{"2/30", 2017, QDate(2017, 3, 27)},
    FallsCase{"2/30", 2023, QDate(2023, 3, 21)},
    FallsCase{"闰2/15", 2023, QDate(2023, 4, 5)},
    FallsCase{"2/30", 2025, QDate(2025, 3, 28)},
    // The engine's first and last days; nothing outside its years.
    FallsCase{"1/1", 1900, QDate(1900, 1, 31)},
    FallsCase{"12/29", 2049, QDate(2050, 1, 22)},
    FallsCase{"12/30", 2049, QDate(2050, 1, 22)},
    FallsCase{"8/15", 1899, QDate()},
    FallsCase{"8/15", 2050, QDate()}));

TEST(LunarRow, ReadsWritesAndNamesTheStoredForms)
{
    const auto plain = parseLunarRow(u"8/15");
    ASSERT_TRUE(plain);
    // The fields are month, day and whether the month is the leap one.
    EXPECT_EQ(*plain, (LunarMonthDay{8, 15, false}));
    EXPECT_EQ(lunarRowText(*plain), QStringLiteral("8/15"));
    EXPECT_EQ(lunarDayName(*plain), QStringLiteral("八月十五"));
    const auto leap = parseLunarRow(u"闰4/15");
    ASSERT_TRUE(leap);
    EXPECT_EQ(*leap, (LunarMonthDay{4, 15, true}));
    EXPECT_EQ(lunarRowText(*leap), QStringLiteral("闰4/15"));
    EXPECT_EQ(lunarDayName(*leap), QStringLiteral("闰四月十五"));
    EXPECT_EQ(lunarDayName({12, 1, false}), QStringLiteral("十二月初一"));
    // Days 1 to 10 take the 初 prefix, and day 30 is written 三十. In the bad list, 闰1/1 and 闰12/1
    // fail because leapMonthOccurs rejects months 1 and 12.
    EXPECT_EQ(lunarDayName({11, 30, false}), QStringLiteral("十一月三十"));

    // Not a lunar date: a month 13, a day 31 or 0, a leap month no year of
    // the engine has, and texts that are no M/D at all.
    for (const char16_t* bad : {u"13/1", u"8/31", u"8/0", u"0/5", u"闰1/1", u"闰12/1", u"8-15", u"八月十五", u"",
                                u"8/", u"/15", u"8/15/1", u"闰", u"+8/15", u"2017/8/15"})
        EXPECT_FALSE(parseLunarRow(QStringView(bad))) << QString::fromUtf16(bad).toStdString();
}

// lunarLeapMonth gives 0 both for an engine year without a leap month (2021) and for a year past
// the engine (2050).
TEST(LunarRow, LeapMonthsAreThoseOfTheEngineYears)
{
    EXPECT_EQ(lunarLeapMonth(2017), 6);
    EXPECT_EQ(lunarLeapMonth(2020), 4);
    EXPECT_EQ(lunarLeapMonth(2021), 0);
    EXPECT_EQ(lunarLeapMonth(2023), 2);
    EXPECT_EQ(lunarLeapMonth(2025), 6);
    EXPECT_EQ(lunarLeapMonth(1900), 8);
    EXPECT_EQ(lunarLeapMonth(2050), 0);
    EXPECT_TRUE(leapMonthOccurs(11)); // 2033
    EXPECT_FALSE(leapMonthOccurs(1));
    EXPECT_FALSE(leapMonthOccurs(12));
}

// Two Gregorian rows and four lunar rows. "13/1" is a bad lunar row that must be skipped, and two
// rows share 闰4/15 so that both are shown in file order.
Schedule mixed()
{
    Schedule s;
    s.dates = QStringList{QStringLiteral("2001/6/6"), QStringLiteral("1999/6/5")};
    s.things = QStringList{QStringLiteral("公历A"), QStringLiteral("公历B")};
    s.lunarDates = QStringList{QStringLiteral("闰4/15"), QStringLiteral("13/1"), QStringLiteral("4/14"),
                               QStringLiteral("闰4/15")};
    s.lunarThings = QStringList{QStringLiteral("农历L"), QStringLiteral("坏行"), QStringLiteral("农历M"),
                                QStringLiteral("农历N")};
    return s;
}

// Both ends of the range are included, since the 2020-06-06 entries appear. Within one day,
// Gregorian rows come before lunar ones; 公历B (1999/6/5) falls on 6-5 as a yearly date.
TEST(LunarSchedule, OneDayListsGregorianThenLunarEachInFileOrder)
{
    // 2020-06-05 is 闰四月十四, 2020-06-06 闰四月十五; 2020-05-06 is 四月十四.
    const QList<Occurrence> found = occurrencesBetween(mixed(), QDate(2020, 5, 1), QDate(2020, 6, 6));
    QStringList seen;
    for (const Occurrence& o : found)
        seen << o.date.toString(Qt::ISODate) + u' ' + o.thing;
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2020-05-06 农历M"), QStringLiteral("2020-06-05 公历B"),
                                 QStringLiteral("2020-06-06 公历A"), QStringLiteral("2020-06-06 农历L"),
                                 QStringLiteral("2020-06-06 农历N")}));
}

TEST(LunarSchedule, RemindersPutLunarEntriesAfterGregorianOnes)
{
    // Tomorrow (6-6) holds 公历A and the two 闰4/15 rows. Today holds only 公历B, because plain 4/14
    // fell on 2020-05-06 that year. The tomorrow part is written first.
    EXPECT_EQ(buildReminder(mixed(), QDate(2020, 6, 5)), QStringLiteral("明天是公历A~农历L~农历N~今天是公历B~记得吗？"));
    // Without the leap month 闰4/15 falls in month 4; 4/14 is tomorrow's eve.
    EXPECT_EQ(buildReminder(mixed(), QDate(2021, 5, 25)), QStringLiteral("明天是农历L~农历N~今天是农历M~记得吗？"));
    // Neither 5-27 nor 5-28 has an entry, so the reminder is a null string rather than a bare
    // frame.
    EXPECT_EQ(buildReminder(mixed(), QDate(2021, 5, 27)), QString());
}

// In years whose 腊月 has only 29 days, a 12/30 entry falls on the 29th, so it is listed once in
// each of the five years.
TEST(LunarSchedule, EntryOnTheThirtiethOfAShortMonthComesEveryYear)
{
    Schedule s;
    s.lunarDates = QStringList{QStringLiteral("12/30")};
    s.lunarThings = QStringList{QStringLiteral("除夕")};
    QList<QDate> days;
    for (const Occurrence& o : occurrencesBetween(s, QDate(2022, 1, 1), QDate(2026, 12, 31)))
        days << o.date;
    EXPECT_EQ(days, (QList<QDate>{QDate(2022, 1, 31), QDate(2023, 1, 21), QDate(2024, 2, 9), QDate(2025, 1, 28),
                                  QDate(2026, 2, 16)}));
}

TEST(LunarSchedule, BadRowsAreNamedSkippedAndWrittenBackUnchanged)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    // Both files start with a count line followed by one GBK line per row. Rows 2 to 5 of the date
    // file are not lunar dates.
    const QByteArray dates = text::joinGbkLines({QStringLiteral("6"), QStringLiteral("8/15"), QStringLiteral("13/1"),
                                                 QStringLiteral("8/31"), QStringLiteral("闰1/1"),
                                                 QStringLiteral("八月十五"), QStringLiteral("闰4/15")});
    const QByteArray things = text::joinGbkLines({QStringLiteral("6"), QStringLiteral("中秋"), QStringLiteral("a"),
                                                  QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                                  QStringLiteral("生日")});
    // The files are written raw so that loadSchedule reads them exactly as a user could have left
    // them.
    for (const auto& [name, bytes] : {std::pair{"Data/lunardate.dat", dates}, std::pair{"Data/lunarthing.dat", things}}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Schedule s = loadSchedule(dir.path());
    // Bad rows are kept on load, so all six rows are still in the list.
    ASSERT_EQ(s.lunarDates.size(), 6);
    const QStringList notes = badLunarRows(s);
    // One note per bad row, numbered from the first row after the count: 13/1 is row 2 and 八月十五 is
    // row 5.
    ASSERT_EQ(notes.size(), 4);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("row 2")) && notes[0].contains(QStringLiteral("13/1")));
    EXPECT_TRUE(notes[3].contains(QStringLiteral("row 5")) && notes[3].contains(QStringLiteral("八月十五")));
    // The good rows on both sides of the bad ones still fall.
    EXPECT_EQ(buildReminder(s, QDate(2020, 10, 1)), QStringLiteral("今天是中秋~记得吗？"));
    EXPECT_EQ(buildReminder(s, QDate(2020, 6, 6)), QStringLiteral("今天是生日~记得吗？"));

    // Saving must give back the loaded bytes exactly, bad rows included, for both lunar files.
    ASSERT_TRUE(saveSchedule(s, dir.path()));
    EXPECT_EQ(test::fileBytes(dir.filePath(QStringLiteral("Data/lunardate.dat"))), dates);
    EXPECT_EQ(test::fileBytes(dir.filePath(QStringLiteral("Data/lunarthing.dat"))), things);
}

// A lunar entry added with an empty text is stored as （空白）. The Gregorian file keeps its own count
// line and CRLF lines.
TEST(LunarSchedule, TheTwoFilesRoundTripBesideUntouchedGregorianOnes)
{
    QTemporaryDir dir;
    Schedule s;
    s.add(QDate(2017, 1, 1), QStringLiteral("元旦"));
    s.addLunar({8, 15, false}, QStringLiteral("中秋"));
    s.addLunar({4, 15, true}, QString());
    ASSERT_TRUE(saveSchedule(s, dir.path()));
    EXPECT_EQ(test::fileBytes(dir.filePath(QStringLiteral("Data/date.dat"))), QByteArray("1\r\n2017/1/1\r\n"));
    EXPECT_EQ(test::fileBytes(dir.filePath(QStringLiteral("Data/lunardate.dat"))),
              text::joinGbkLines({QStringLiteral("2"), QStringLiteral("8/15"), QStringLiteral("闰4/15")}));
    EXPECT_EQ(test::fileBytes(dir.filePath(QStringLiteral("Data/lunarthing.dat"))),
              text::joinGbkLines({QStringLiteral("2"), QStringLiteral("中秋"), QStringLiteral("（空白）")}));
    Schedule back = loadSchedule(dir.path());
    EXPECT_EQ(back.dates, s.dates);
    EXPECT_EQ(back.things, s.things);
    EXPECT_EQ(back.lunarDates, s.lunarDates);
    EXPECT_EQ(back.lunarThings, s.lunarThings);

    // Removing the last lunar entry writes empty lunar files, so it stays removed.
    back.select(back.solarRows());
    // With one Gregorian row, solarRows() is the index of the first lunar row in the combined
    // list, so the two select-and-remove rounds delete both lunar rows.
    back.removeSelected();
    back.select(back.solarRows());
    back.removeSelected();
    EXPECT_EQ(back.dates.size(), 1);
    ASSERT_TRUE(saveSchedule(back, dir.path()));
    EXPECT_TRUE(loadSchedule(dir.path()).lunarDates.isEmpty());
    // An emptied lunar list is saved as a zero count and an empty line, not as a missing file.
    EXPECT_EQ(test::fileBytes(dir.filePath(QStringLiteral("Data/lunardate.dat"))), QByteArray("0\r\n\r\n"));
}

// Unlike the case above, no lunar rows were ever added here, so saving creates neither lunar file.
TEST(LunarSchedule, NoLunarFilesAreWrittenWhenThereNeverWereAny)
{
    QTemporaryDir dir;
    Schedule s;
    s.add(QDate(2017, 1, 1), QStringLiteral("元旦"));
    ASSERT_TRUE(saveSchedule(s, dir.path()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Data/lunardate.dat"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Data/lunarthing.dat"))));
}

} // namespace
