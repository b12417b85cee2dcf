/*
 * Tests the texts LunisolarDate gives for a day or a number: lunar holidays and the eve, solar
 * holidays with their rest flag, the 24 solar terms, weekday holidays and names, stem-branch
 * names, zodiac animals, star signs, Chinese numerals, era names and lunar day texts. Most tests
 * are tables of a date or number with the exact expected text, and each table type has a PrintTo
 * so gtest names a failing case by its date or number. Sweeps over every supported day or year
 * back the tables with rules that must hold everywhere. The lunar holiday tests also compare a
 * Held snapshot before and after the call, so asking for a text must not change the date. The
 * static name functions are also checked for throwing std::out_of_range on refused input and for
 * handing out texts the caller may change.
 */
#include "desk/calendar/lunisolardate.h"
#include "tests/desk/calendar/held.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace tamsel;
using namespace Qt::StringLiterals;
using tamsel::test::Held;
using tamsel::test::kFirstDay;
using tamsel::test::kLastDay;
using tamsel::test::solar;

namespace {

// A civil day and the text expected for it; an empty literal expects the function to give no name
// for that day.
struct DayText {
    QDate day;
    const char16_t* text;
};

void PrintTo(const DayText& c, std::ostream* out)
{
    *out << c.day.toString(Qt::ISODate).toStdString();
}

// Turns a null-terminated UTF-16 literal into a QString, so expected texts compare with QString
// results.
QString text(const char16_t* chars)
{
    return QString::fromUtf16(chars);
}

} // namespace

// --- lunar holidays and New Year's Eve --------------------------------------

class LunarHoliday : public ::testing::TestWithParam<DayText> {};

// Beyond the name, the Held snapshot and solarDate are compared with their values before the call,
// so a holiday lookup that moved the date would fail even with the right name.
TEST_P(LunarHoliday, NamesTheHolidayWithoutMovingTheHeldDate)
{
    const LunisolarDate date = solar(GetParam().day);
    const Held before = Held::of(date);
    EXPECT_EQ(date.lunarHoliday(), text(GetParam().text));
    EXPECT_EQ(Held::of(date), before);
    EXPECT_EQ(date.solarDate(), GetParam().day);
}

// The eve rows cover twelfth months of both lengths, so a rule keyed to day 30 alone fails on
// 2022-01-31 and one keyed to day 29 alone fails on 2018-02-14.
INSTANTIATE_TEST_SUITE_P(Table, LunarHoliday, ::testing::Values(
    DayText{QDate(2017, 1, 27), u"除夕"},   // 2016-12-30
    DayText{QDate(2022, 1, 31), u"除夕"},   // 2021-12-29, a 29-day twelfth month
    DayText{QDate(2018, 2, 14), u""},       // 2017-12-29, the twelfth month has 30 days
    DayText{QDate(2018, 2, 15), u"除夕"},   // 2017-12-30
    DayText{QDate(2050, 1, 22), u"除夕"},   // the last supported day
    DayText{QDate(2017, 1, 28), u"春节"},
    DayText{QDate(2017, 2, 11), u"元宵节"},
    DayText{QDate(2017, 5, 30), u"端午节"},
    DayText{QDate(2017, 8, 28), u"七夕情人节"},
    DayText{QDate(2017, 9, 5), u"中元节 "},
    DayText{QDate(2017, 10, 4), u"中秋节"},
    DayText{QDate(2017, 10, 28), u"重阳节"},
    DayText{QDate(2018, 1, 24), u"腊八节"},
    DayText{QDate(2018, 2, 9), u"小年"},
    DayText{QDate(2017, 1, 29), u""},
    DayText{QDate(2017, 8, 6), u""}));

// The assert comes first so that, if setLunar did not yield a leap month, the holiday check is not
// read as passing or failing for a leap date.
TEST(LunarHoliday, ALeapMonthRepeatsTheHolidaysOfItsMonth)
{
    LunisolarDate date;
    date.setLunar(2009, 5, 5, true);
    ASSERT_TRUE(date.isLeapMonth());
    EXPECT_EQ(date.lunarHoliday(), u"端午节");
}

// Month 12 of lunar 2017 has 30 days, so its day 29 gets no eve; 2016-12-30 does, and the snapshot
// still shows solar 2017-01-27 with lunar 2016-12-30, the same pair as in the table above.
TEST(LunarHoliday, EveRuleLeavesALunarInitialisedDateAlone)
{
    LunisolarDate date;
    date.setLunar(2017, 12, 29, false);
    const Held before = Held::of(date);
    EXPECT_EQ(date.lunarHoliday(), QString());
    EXPECT_EQ(Held::of(date), before);
    date.setLunar(2016, 12, 30, false);
    EXPECT_EQ(date.lunarHoliday(), u"除夕");
    EXPECT_EQ(Held::of(date), (Held{2017, 1, 27, 2016, 12, 30, false}));
}

// Checks every supported day: the eve holds exactly when the next day lies in the next lunar year,
// giving one eve for each lunar year 1900 to 2049, 150 in all.
TEST(LunarHoliday, EveFallsOnTheLastDayOfEveryLunarYearOnly)
{
    int eves = 0;
    for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1)) {
        const LunisolarDate date = solar(day);
        const Held before = Held::of(date);
        const bool eve = date.lunarHoliday() == u"除夕";
        // ASSERT stops the sweep at the first bad day instead of reporting the same fault on
        // thousands of days.
        ASSERT_EQ(Held::of(date), before);
        ASSERT_EQ(eve, solar(day.addDays(1)).lunarYear() == date.lunarYear() + 1) << before;
        eves += eve ? 1 : 0;
    }
    EXPECT_EQ(eves, 2049 - 1900 + 1);
}

// --- solar holidays ---------------------------------------------------------

struct SolarHolidayCase {
    // recess is the value isSolarHolidayOff must give for the day, next to its name.
    int month, day;
    const char16_t* text;
    bool recess;
};

void PrintTo(const SolarHolidayCase& c, std::ostream* out)
{
    *out << c.month << '-' << c.day;
}

class SolarHoliday : public ::testing::TestWithParam<SolarHolidayCase> {};

// Each row runs in 2016, a leap year, and 2017, a common one, so the name and rest flag may depend
// only on the month and day.
TEST_P(SolarHoliday, NamesTheDayAndItsRestFlag)
{
    const SolarHolidayCase& c = GetParam();
    for (const int year : {2016, 2017}) {
        const LunisolarDate date = solar(year, c.month, c.day);
        EXPECT_EQ(date.solarHoliday(), text(c.text));
        EXPECT_EQ(date.isSolarHolidayOff(), c.recess);
    }
}

// Only 1-1, 5-1, 10-2 and 10-3 are rest days here; 10-1 has a name but its rest flag is false.
INSTANTIATE_TEST_SUITE_P(Table, SolarHoliday, ::testing::Values(
    SolarHolidayCase{1, 1, u"元旦", true},
    SolarHolidayCase{1, 2, u"", false},
    SolarHolidayCase{2, 14, u"情人节", false},
    SolarHolidayCase{5, 1, u"劳动节", true},
    SolarHolidayCase{5, 12, u"护士节", false},
    SolarHolidayCase{7, 1, u"建党节 香港回归纪念 ", false},
    SolarHolidayCase{8, 8, u"中国男子节 父亲节", false},
    SolarHolidayCase{9, 18, u"九·一八纪念日", false},
    SolarHolidayCase{10, 1, u"国庆节 国际音乐日", false},
    SolarHolidayCase{10, 2, u"国庆节假日", true},
    SolarHolidayCase{10, 3, u"国庆节假日", true},
    SolarHolidayCase{10, 4, u"", false},
    SolarHolidayCase{11, 1, u"国际旅游电影节", false},
    SolarHolidayCase{12, 26, u"毛泽东诞辰纪念", false},
    SolarHolidayCase{12, 31, u"", false}));

TEST(SolarHoliday, UsesTheMonthAndDayAsGiven)
{
    // 2017-02-30 is held as 2017-03-02 but is no holiday of either day.
    EXPECT_EQ(solar(2017, 2, 30).solarHoliday(), QString());
    // Read as January of the next year, 13-1 would be 元旦, so the empty text shows the month is
    // used as given.
    EXPECT_EQ(solar(2017, 13, 1).solarHoliday(), QString());
    EXPECT_FALSE(solar(2017, 0, 1).isSolarHolidayOff());
    // A real holiday still resolves after the out-of-range calls above.
    EXPECT_EQ(solar(2017, 5, 12).solarHoliday(), u"护士节");
}

// --- solar terms ------------------------------------------------------------

class SolarTerm : public ::testing::TestWithParam<DayText> {};

TEST_P(SolarTerm, NamesTheTermOfTheDay)
{
    EXPECT_EQ(solar(GetParam().day).solarTerm(), text(GetParam().text));
}

// 1900-01-06 and the day before it check the start of the supported years.
INSTANTIATE_TEST_SUITE_P(Table, SolarTerm, ::testing::Values(
    DayText{QDate(1900, 1, 6), u"小寒"},
    DayText{QDate(1900, 1, 5), u""},
    DayText{QDate(2017, 2, 3), u"立春"},
    DayText{QDate(2017, 4, 4), u"清明"},
    DayText{QDate(2017, 4, 5), u""},
    DayText{QDate(2017, 12, 21), u"冬至"},
    // Fractions of a minute are dropped, which puts these a day earlier
    // than rounding would.
    DayText{QDate(1910, 2, 4), u"立春"},
    DayText{QDate(1910, 2, 5), u""},
    DayText{QDate(1910, 4, 5), u"清明"},
    DayText{QDate(1910, 4, 6), u""}));

// For each year 1901 to 2049 the terms must be exactly the 24 names in order, the term with
// 0-based index n falling in month n / 2 + 1: with five terms seen, the next must fall in March.
TEST(SolarTerm, EveryYearHasItsTwentyFourTermsInOrderTwoAMonth)
{
    const QStringList names{u"小寒"_s, u"大寒"_s, u"立春"_s, u"雨水"_s, u"惊蛰"_s, u"春分"_s,
                            u"清明"_s, u"谷雨"_s, u"立夏"_s, u"小满"_s, u"芒种"_s, u"夏至"_s,
                            u"小暑"_s, u"大暑"_s, u"立秋"_s, u"处暑"_s, u"白露"_s, u"秋分"_s,
                            u"寒露"_s, u"霜降"_s, u"立冬"_s, u"小雪"_s, u"大雪"_s, u"冬至"_s};
    for (int year = 1901; year <= 2049; ++year) {
        QStringList seen;
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            const QString term = solar(day).solarTerm();
            if (!term.isEmpty()) {
                // Checked before appending, so seen.size() is still the index of this term.
                ASSERT_EQ(day.month(), seen.size() / 2 + 1) << year << ' ' << term.toStdString();
                seen << term;
            }
        }
        // The whole-list comparison also catches a wrong name, a wrong order or a year with fewer
        // than 24 terms, which the month check alone lets through.
        ASSERT_EQ(seen, names) << year;
    }
}

// --- weekday holidays and names ---------------------------------------------

class WeekdayHoliday : public ::testing::TestWithParam<DayText> {};

// Sundays are counted only after the first of the month: in 2017 May 1 is a Monday, so May 14 is
// the second Sunday; in 2016 May 1 is a Sunday and is skipped, so the second counted Sunday is May
// 15, not May 8.
TEST_P(WeekdayHoliday, CountsSundaysAfterTheFirstOfTheMonth)
{
    EXPECT_EQ(solar(GetParam().day).weekdayHoliday(), text(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Table, WeekdayHoliday, ::testing::Values(
    DayText{QDate(2017, 5, 14), u"母亲节"},  // May 1 is a Monday
    DayText{QDate(2017, 5, 7), u""},
    DayText{QDate(2016, 5, 8), u""},        // May 1 is a Sunday and not counted
    DayText{QDate(2016, 5, 15), u"母亲节"},
    DayText{QDate(2017, 6, 18), u"父亲节"},
    DayText{QDate(2017, 9, 19), u"国际和平日"},
    DayText{QDate(2017, 11, 30), u"感恩节"},
    DayText{QDate(2017, 11, 23), u""},
    DayText{QDate(2017, 12, 14), u""}));

TEST(WeekDayName, NamesEachDayOfAWeek)
{
    const QStringList names{u"星期日"_s, u"星期一"_s, u"星期二"_s, u"星期三"_s,
                            u"星期四"_s, u"星期五"_s, u"星期六"_s};
    for (int i = 0; i < 7; ++i) {
        // 2017-04-09 is a Sunday, so day i of this week must have the name names[i], and weekDay()
        // must run from 1 for Sunday to 7 for Saturday.
        const LunisolarDate date = solar(QDate(2017, 4, 9).addDays(i)); // a Sunday
        EXPECT_EQ(date.weekDayName(), names[date.weekDay() - 1]);
        EXPECT_EQ(date.weekDayName(), names[i]);
    }
}

// --- stem-branch years and zodiac animals -----------------------------------

// A number argument and the text it gives.
struct NumberText {
    // Shared by the stem-branch, zodiac, era and lunar day tables.
    int number;
    const char16_t* text;
};

void PrintTo(const NumberText& c, std::ostream* out)
{
    *out << c.number;
}

class StemBranchName : public ::testing::TestWithParam<NumberText> {};

TEST_P(StemBranchName, NamesTheStemAndBranch)
{
    EXPECT_EQ(LunisolarDate::stemBranchName(GetParam().number), text(GetParam().text));
}

// The names repeat every 60 years: 1864 and 1924 are both 甲子, and 1923 is the last year of the
// cycle before it.
INSTANTIATE_TEST_SUITE_P(Table, StemBranchName, ::testing::Values(
    NumberText{1864, u"甲子"}, NumberText{1865, u"乙丑"}, NumberText{1900, u"庚子"}, NumberText{1923, u"癸亥"},
    NumberText{1924, u"甲子"}, NumberText{2017, u"丁酉"}, NumberText{2049, u"己巳"}));

class ZodiacAnimal : public ::testing::TestWithParam<NumberText> {};

TEST_P(ZodiacAnimal, NamesTheAnimal)
{
    EXPECT_EQ(LunisolarDate::zodiacAnimal(GetParam().number), text(GetParam().text));
}

// The animals repeat every 12 years: 1900 and 1912 are both 鼠, and 1911 is the year just before.
INSTANTIATE_TEST_SUITE_P(Table, ZodiacAnimal, ::testing::Values(
    NumberText{1900, u"鼠"}, NumberText{1911, u"猪"}, NumberText{1912, u"鼠"}, NumberText{2017, u"鸡"},
    NumberText{2049, u"蛇"}));

// Years before the first table year throw, including INT_MIN; the largest int still gives a
// two-character name and a one-character animal, so only the sizes are checked, not which entry it
// lands on.
TEST(NumberTexts, EarlyYearsAreRefusedAndLateOnesStayInTheTables)
{
    EXPECT_THROW(LunisolarDate::stemBranchName(1863), std::out_of_range);
    EXPECT_THROW(LunisolarDate::stemBranchName(std::numeric_limits<int>::min()), std::out_of_range);
    EXPECT_THROW(LunisolarDate::zodiacAnimal(1899), std::out_of_range);
    EXPECT_THROW(LunisolarDate::zodiacAnimal(std::numeric_limits<int>::min()), std::out_of_range);
    EXPECT_EQ(LunisolarDate::stemBranchName(std::numeric_limits<int>::max()).size(), 2);
    EXPECT_EQ(LunisolarDate::zodiacAnimal(std::numeric_limits<int>::max()).size(), 1);
}

// --- signs ------------------------------------------------------------------

struct SignCase {
    int month, day;
    const char16_t* text;
};

void PrintTo(const SignCase& c, std::ostream* out)
{
    *out << c.month << '-' << c.day;
}

class Constellation : public ::testing::TestWithParam<SignCase> {};

TEST_P(Constellation, LooksTheDayUpInTheInclusiveRanges)
{
    EXPECT_EQ(LunisolarDate::starSign(GetParam().month, GetParam().day), text(GetParam().text));
}

// Named because each of these texts is expected in more than one row.
constexpr const char16_t* kCapricorn = u"阴性、土象星座，守护行星：土星";
constexpr const char16_t* kAquarius = u"阳性、风象星座,守护行星：天王星(传统上为土星)";
constexpr const char16_t* kPisces = u"阴性、水象星座，守护行星：海王星";
constexpr const char16_t* kAries = u"阳性、火象星座，守护行星：火星";
constexpr const char16_t* kSagittarius = u"阳性、火象星座，守护行星：木星";

// Rows sit on both sides of each range's end to show that both ends are inclusive: 1-19 is still
// Capricorn and 1-20 Aquarius, 12-21 Sagittarius and 12-22 Capricorn. Capricorn runs over the
// year's end, so it is checked at 1-1 and 12-31. Impossible days such as 2-30, 4-31, 13-1 and 0-0
// give no sign.
INSTANTIATE_TEST_SUITE_P(Table, Constellation,
    ::testing::Values(SignCase { 1, 1, kCapricorn }, SignCase { 1, 19, kCapricorn }, SignCase { 12, 22, kCapricorn },
        SignCase { 12, 31, kCapricorn }, SignCase { 12, 21, kSagittarius }, SignCase { 11, 22, kSagittarius },
        SignCase { 1, 20, kAquarius }, SignCase { 2, 18, kAquarius }, SignCase { 2, 19, kPisces },
        SignCase { 2, 29, kPisces }, SignCase { 3, 20, kPisces }, SignCase { 3, 21, kAries },
        SignCase { 4, 19, kAries }, SignCase { 4, 20, u"阴性、地象星座，守护行星：金星" },
        SignCase { 6, 21, u"阳性、风象星座，守护行星：水星" }, SignCase { 6, 22, u"阴性、水象星座守护行星：月亮" },
        SignCase { 7, 23, u"阳性、火象星座，守护行星：太阳" }, SignCase { 9, 22, u"阴性、土象星座，守护行星：水星" },
        SignCase { 10, 23, u"阳性、风象星座，守护行星：金星" },
        SignCase { 10, 24, u"阴性、水象星座，守护行星：冥王星(传统上为火星)" }, SignCase { 2, 30, u"" },
        SignCase { 4, 31, u"" }, SignCase { 13, 1, u"" }, SignCase { 0, 0, u"" }));

// 2000 is a leap year, so all 366 days, 2-29 included, are covered, and the ranges must leave no
// gap.
TEST(StarSign, EveryDayOfALeapYearHasASign)
{
    for (QDate day(2000, 1, 1); day.year() == 2000; day = day.addDays(1))
        ASSERT_FALSE(LunisolarDate::starSign(day.month(), day.day()).isEmpty()) << day.dayOfYear();
}

// --- numerals, eras, lunar day texts ----------------------------------------

struct NumberCase {
    const char16_t* digits;
    const char16_t* text;
};

void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << text(c.digits).toStdString();
}

class ChineseNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ChineseNumber, SpellsTheDigits)
{
    EXPECT_EQ(LunisolarDate::chineseNumber(text(GetParam().digits)), text(GetParam().text));
}

// Spaces around the digits are dropped (" 12 " gives 一十二), while a blank string and "0" give no
// text.
INSTANTIATE_TEST_SUITE_P(Table, ChineseNumber,
    ::testing::Values(NumberCase { u"68", u"六十八" }, NumberCase { u"34", u"三十四" }, NumberCase { u"10", u"一十" },
        NumberCase { u"100", u"一百零" }, NumberCase { u"105", u"一百零五" }, NumberCase { u"1001", u"一千零一" },
        NumberCase { u"0", u"" }, NumberCase { u"", u"" }, NumberCase { u"   ", u"" },
        NumberCase { u" 12 ", u"一十二" }, NumberCase { u"7", u"七" }, NumberCase { u"10000", u"一万零" },
        NumberCase { u"100000", u"一十万零" }, NumberCase { u"20305", u"二万零三百零五" },
        NumberCase { u"123456789", u"一亿二千三百四十五万六千七百八十九" },
        // Anything that is not a digit counts as a zero.
        NumberCase { u"1a", u"一十" }, NumberCase { u"a1", u"零一" }));

class EraName : public ::testing::TestWithParam<NumberText> {};

TEST_P(EraName, NamesTheReignOrRepublicYear)
{
    EXPECT_EQ(LunisolarDate::eraName(GetParam().number), text(GetParam().text));
}

// The number spelled is the year minus a base for each era: 2017 - 1949 gives 68 anniversaries,
// 1920 - 1911 gives 9 republic years and 1908 - 1874 gives 34 reign years. 2000 has its own text,
// and years before 1874 give 未知.
INSTANTIATE_TEST_SUITE_P(Table, EraName,
    ::testing::Values(NumberText { std::numeric_limits<int>::min(), u"未知" }, NumberText { 1873, u"未知" },
        NumberText { 1874, u"清朝光绪元年" }, NumberText { 1875, u"清朝光绪一年" },
        NumberText { 1908, u"清朝光绪三十四年" }, NumberText { 1909, u"清朝宣统元年" },
        NumberText { 1910, u"清朝宣统二年" }, NumberText { 1911, u"中华民国年" }, NumberText { 1912, u"中华民国元年" },
        NumberText { 1913, u"中华民国二年" }, NumberText { 1920, u"中华民国九年" },
        NumberText { 1948, u"中华民国三十七年" }, NumberText { 1949, u"中华人民共和国成立了" },
        NumberText { 1950, u"中华人民共和国成立一周年" }, NumberText { 1959, u"中华人民共和国成立一十周年" },
        NumberText { 1999, u"中华人民共和国成立五十周年" }, NumberText { 2000, u"千禧年" },
        NumberText { 2001, u"中华人民共和国成立五十二周年" }, NumberText { 2017, u"中华人民共和国成立六十八周年" },
        NumberText { 2049, u"中华人民共和国成立一百零周年" }));

TEST(EraName, FarFutureYearsAreSpelledOut)
{
    // The spelled number is long, so only the start and end are checked; a throw here would fail
    // the test.
    const QString era = LunisolarDate::eraName(std::numeric_limits<int>::max());
    EXPECT_TRUE(era.startsWith(u"中华人民共和国成立")) << era.toStdString();
    EXPECT_TRUE(era.endsWith(u"周年")) << era.toStdString();
}

class LunarDayText : public ::testing::TestWithParam<NumberText> {};

TEST_P(LunarDayText, NamesTheLunarDay)
{
    EXPECT_EQ(LunisolarDate::lunarDayText(GetParam().number), text(GetParam().text));
}

// The rows sit at the edges of each group of ten, from 0 with no text up to 49, the highest
// accepted day.
INSTANTIATE_TEST_SUITE_P(Table, LunarDayText, ::testing::Values(
    NumberText{0, u""}, NumberText{1, u"初一"}, NumberText{9, u"初九"}, NumberText{10, u"初十"},
    NumberText{11, u"十一"}, NumberText{15, u"十五"}, NumberText{19, u"十九"}, NumberText{20, u"二十"},
    NumberText{21, u"廿一"}, NumberText{29, u"廿九"}, NumberText{30, u"三十"}, NumberText{31, u"卅一"},
    NumberText{40, u"\u3000日"}, NumberText{49, u"\u3000九"}));

TEST(LunarDayText, DaysOutside0To49AreRefused)
{
    EXPECT_THROW(LunisolarDate::lunarDayText(-1), std::out_of_range);
    EXPECT_THROW(LunisolarDate::lunarDayText(50), std::out_of_range);
    // The range is 0 to 49; INT_MIN is included so a negative value cannot index the table.
    EXPECT_THROW(LunisolarDate::lunarDayText(std::numeric_limits<int>::min()), std::out_of_range);
}

TEST(Texts, CallersMayChangeTheTextsTheyGet)
{
    // Texts share static storage; changing a copy must not touch the tables.
    QString day = LunisolarDate::lunarDayText(15);
    // Writing into the returned QString makes Qt detach it from the shared text, so the next call
    // must still give the table's text.
    day[0] = u'x';
    QString name = LunisolarDate::stemBranchName(2017);
    name.append(u'年');
    EXPECT_EQ(LunisolarDate::lunarDayText(15), u"十五");
    EXPECT_EQ(LunisolarDate::stemBranchName(2017), u"丁酉");
    EXPECT_EQ(name, u"丁酉年");
}
