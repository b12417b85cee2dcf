/*
 * Tests the month view's layout functions: daysInMonth, layoutMonth, headingText, cycleMark and
 * fittedFontSize. request() builds a MonthRequest with a 477 by 308 grid, font 12 and a header
 * text 16 high, and each test changes only the fields it is about. layoutMonth returns a
 * MonthLayout whose cells are in day order; the tests check each cell's place, text positions and
 * sizes, colour, notes and cycle mark. Text ink is modelled as one square per character, so
 * expectInsideAndApart can check that a cell's texts stay in its room and do not overlap. The
 * cycle tests use a sample CycleData, and fittedFontSize is given a measuring function whose text
 * sizes grow linearly with the font size.
 */
#include "desk/calendar/monthview.h"
#include "desk/cycle/cycledata.h"
#include "tests/desk/cycle/cyclesample.h"
#include "tests/desk/calendar/held.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tamsel;

namespace {

QString text(const char16_t* chars)
{
    return QString::fromUtf16(chars);
}

// The defaults put today on 2017-04-12 and select day 1; tests that need another grid or today
// pass or set them.
MonthRequest request(int year, int month, int selected = 1, QDate today = QDate(2017, 4, 12))
{
    MonthRequest r;
    r.year = year;
    r.month = month;
    r.selectedDay = selected;
    r.today = today;
    r.grid = QSizeF(477, 308);
    r.fontSize = 12;
    r.headerTextHeight = 16;
    return r;
}

const DayCell& cellOf(const MonthLayout& layout, int day)
{
    // Cells run from day 1, so day d is at index d - 1; at() throws for a day past the month, so a
    // wrong day ends the test with an error instead of reading past the vector.
    return layout.cells.at(std::size_t(day - 1));
}

CycleData exampleCycle()
{
    // The CycleMarks test below pins what this sample marks: a five-day period starting 2017-04-26
    // that repeats every 28 days.
    return tamsel::test::sampleCycle("2017-04-26", "2017-04-30");
}

// The ink of a text in the layout's default measure: squares of the size.
QRectF squareInk(const PlacedText& t, int points)
{
    // 18 points gives a square 24 across, which is the "two squares of 24" of the number 12 below.
    const double px = points * 4.0 / 3.0;
    return {t.at, QSizeF(px * double(t.text.size()), px)};
}

// Every text of the cell inside its room, and no two on top of each other.
void expectInsideAndApart(const DayCell& cell)
{
    // The number is always measured at 18 and the lunar text at the cell's text size; notes start
    // at index 2, which the clipping rule below depends on.
    std::vector<QRectF> inks{squareInk(cell.number, 18), squareInk(cell.lunar, cell.textSize)};
    for (const PlacedText& note : cell.notes)
        inks.push_back(squareInk(note, cell.textSize));
    for (std::size_t i = 0; i < inks.size(); ++i) {
        // A note longer than its line is cut at the room's edge when drawn.
        QRectF drawn = inks[i];
        // Only notes may run past the right edge; the number and lunar text must fit whole.
        if (i >= 2)
            drawn.setRight(std::min(drawn.right(), cell.textRoom.right()));
        EXPECT_TRUE(cell.textRoom.contains(drawn)) << "text " << i << " of day " << cell.day;
        // Each clipped ink is compared with the full ink of every later text, so every pair is
        // checked once.
        for (std::size_t j = i + 1; j < inks.size(); ++j)
            EXPECT_FALSE(drawn.intersects(inks[j])) << "texts " << i << " and " << j << " of day " << cell.day;
    }
}

} // namespace

// --- month length as the keys count it ---------------------------------------

struct MonthLength {
    int year, month, days;
};

class MonthDayCount : public ::testing::TestWithParam<MonthLength> {};

TEST_P(MonthDayCount, CountsEveryFourthFebruaryAsLeap)
{
    EXPECT_EQ(daysInMonth(GetParam().year, GetParam().month), GetParam().days);
}

// Months 0 and 13 give 0 days.
INSTANTIATE_TEST_SUITE_P(Table, MonthDayCount, ::testing::Values(
    MonthLength{2017, 1, 31}, MonthLength{2017, 2, 28}, MonthLength{2016, 2, 29}, MonthLength{2000, 2, 29},
    MonthLength{1900, 2, 29}, // no century rule
    MonthLength{2017, 4, 30}, MonthLength{2017, 6, 30}, MonthLength{2017, 9, 30}, MonthLength{2017, 11, 30},
    MonthLength{2017, 12, 31}, MonthLength{2017, 0, 0}, MonthLength{2017, 13, 0}));

// --- where the days lie ------------------------------------------------------

struct Placement {
    // row and column count from 0, column 0 being Sunday; cells is the number of cells the month
    // must have.
    int year, month, day, row, column;
    std::size_t cells;
};

void PrintTo(const Placement& p, std::ostream* out)
{
    *out << p.year << '-' << p.month << '-' << p.day;
}

class DayPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(DayPlacement, PutsTheDayInItsRowAndColumn)
{
    const Placement& p = GetParam();
    const MonthLayout layout = layoutMonth(request(p.year, p.month));
    ASSERT_EQ(layout.cells.size(), p.cells);
    const DayCell& cell = cellOf(layout, p.day);
    EXPECT_EQ(cell.day, p.day);
    EXPECT_EQ(cell.row, p.row);
    EXPECT_EQ(cell.column, p.column);
    // x is the column times cellWidth plus 1, y the row times cellHeight plus gridTop, each
    // rounded.
    EXPECT_DOUBLE_EQ(cell.rect.x(), double(qRound(p.column * layout.cellWidth + 1)));
    EXPECT_DOUBLE_EQ(cell.rect.y(), double(qRound(p.row * layout.cellHeight + layout.gridTop)));
}

// December 2017 starts on a Friday, column 5, so day 31 is 5 + 30 = 35 cells in: row 35 / 7 = 5,
// column 0. February 2015 starts on a Sunday, so its 28 days fill rows 0 to 3.
INSTANTIATE_TEST_SUITE_P(Table, DayPlacement, ::testing::Values(
    Placement{2017, 1, 1, 0, 0, 31},  // a month starting on a Sunday
    Placement{2017, 12, 1, 0, 5, 31}, // Friday
    Placement{2017, 12, 31, 5, 0, 31}, // the sixth row
    Placement{2000, 2, 29, 4, 2, 29},
    Placement{1901, 1, 1, 0, 2, 31},
    Placement{2049, 12, 31, 4, 5, 31},
    Placement{2015, 2, 28, 3, 6, 28})); // four full rows

TEST(MonthLayout, SizesCellsFromTheGridAndTheHeaderText)
{
    MonthRequest r = request(2017, 4);
    r.grid = QSizeF(700, 400);
    r.headerTextHeight = 20;
    const MonthLayout layout = layoutMonth(r);
    // 700 / 7 gives cells 100 wide; the height is what is left of 400 after the 20 of header text
    // and 4 more, split over six rows, and gridTop is 20 + 6.
    EXPECT_DOUBLE_EQ(layout.cellWidth, 100);
    EXPECT_DOUBLE_EQ(layout.cellHeight, (400 - 20 - 4) / 6.0);
    EXPECT_DOUBLE_EQ(layout.gridTop, 26);
    const DayCell& cell = cellOf(layout, 12); // Wednesday, row 2
    // 2017-04-12 is a Wednesday, column 3, so x is 3 * 100 + 1 = 301.
    EXPECT_EQ(cell.rect, QRectF(301, qRound(2 * layout.cellHeight + 26), 100, layout.cellHeight));
    EXPECT_EQ(cell.number.at, cell.rect.topLeft() + QPointF(4, 4));
    // Beside the number "12" (two squares of 24), its foot on the number's.
    EXPECT_GT(cell.lunar.at.x(), cell.number.at.x() + 48);
    // The lunar text is 10 points, 40 / 3 high, and the number 18 points, 24 high, so this puts
    // the foot of the lunar text on the foot of the number.
    EXPECT_DOUBLE_EQ(cell.lunar.at.y() + 40 / 3.0, cell.number.at.y() + 24);
    EXPECT_EQ(cell.textSize, 10);
    // The room runs from the cell's left edge to x = 400 and stops 1 above the cell's bottom.
    EXPECT_EQ(cell.textRoom, QRectF(QPointF(301, cell.rect.y()), QPointF(400, cell.rect.bottom() - 1)));
}

// A cell of the last row reaches past the grid's foot; its texts do not.
TEST(MonthLayout, TheLastRowKeepsItsTextsInsideTheGrid)
{
    // Here the cells are (308 - 16 - 4) / 6 = 48 high and gridTop is 22, so row 5 starts at 262
    // and ends at 310, past the grid's 308.
    const MonthLayout layout = layoutMonth(request(2017, 12));
    const DayCell& last = cellOf(layout, 31);
    ASSERT_EQ(last.row, 5);
    EXPECT_GT(last.rect.bottom(), 308);
    EXPECT_LE(last.textRoom.bottom(), 307);
    expectInsideAndApart(last);
}

// Where a cell has more to say than the small size holds, its texts get
// smaller rather than hidden.
TEST(MonthLayout, ACrowdedCellShrinksItsTextsToShowThemAll)
{
    const MonthLayout layout = layoutMonth(request(2000, 2));
    const DayCell& plain = cellOf(layout, 10);
    const DayCell& crowded = cellOf(layout, 19); // 元宵节 and 雨水
    EXPECT_EQ(plain.textSize, layout.smallSize);
    EXPECT_LT(crowded.textSize, layout.smallSize);
    // The text size may drop only down to kSmallestTextSize, and no note may be hidden.
    EXPECT_GE(crowded.textSize, kSmallestTextSize);
    ASSERT_EQ(crowded.notes.size(), 2u);
    EXPECT_EQ(crowded.hiddenNotes, 0);
    expectInsideAndApart(crowded);
}

// Days past the lunar tables keep their number and solar holiday and get no
// lunar text at all rather than one made up from the end of the tables.
TEST(MonthLayout, DaysOutsideTheLunarTablesHaveNoLunarTexts)
{
    const struct {
        int year, month, firstLunar, lastLunar;
    } months[] = {{2050, 1, 1, 22}, {1900, 1, 31, 31}, {1899, 12, 0, -1}, {2100, 1, 0, -1}};
    for (const auto& m : months) {
        const MonthLayout layout = layoutMonth(request(m.year, m.month));
        for (const DayCell& cell : layout.cells) {
            const bool lunar = cell.day >= m.firstLunar && cell.day <= m.lastLunar;
            EXPECT_EQ(cell.lunar.text.trimmed().isEmpty(), !lunar) << m.year << '-' << m.month << '-' << cell.day;
        }
    }
    const MonthLayout past = layoutMonth(request(2100, 1));
    // 2100-01-01 is past the tables, yet its solar holiday is still its one note.
    ASSERT_EQ(cellOf(past, 1).notes.size(), 1u);
    EXPECT_EQ(cellOf(past, 1).notes.front().text, text(u"元旦"));
    // The last day in the tables still gets its lunar day.
    EXPECT_EQ(cellOf(layoutMonth(request(2050, 1)), 22).lunar.text, text(u" 廿九"));
}

TEST(Heading, OutsideTheLunarTablesIsTheSolarPartAlone)
{
    EXPECT_EQ(headingText(2050, 2, 1), text(u"2050年2月1日 星期二"));
    EXPECT_EQ(headingText(1899, 12, 31), text(u"1899年12月31日 星期日"));
    // 1900-01-31, the first day in the tables, gets the full heading with stem-branch, animal and
    // lunar date.
    EXPECT_EQ(headingText(1900, 1, 31), text(u"1900年1月31日 星期三  庚子(鼠) 一月初一"));
}

TEST(MonthLayout, WeekHeaderRunsFromSundayAtCellSteps)
{
    const MonthLayout layout = layoutMonth(request(2017, 4));
    const char16_t* names[] = { u"星期日", u"星期一", u"星期二", u"星期三", u"星期四", u"星期五", u"星期六" };
    for (int v = 0; v < 7; ++v) {
        EXPECT_EQ(layout.weekHeader[std::size_t(v)].text, text(names[v]));
        // Each name starts 3 in and 3 down from the left edge of its column.
        EXPECT_EQ(layout.weekHeader[std::size_t(v)].at, QPointF(v * layout.cellWidth + 3, 3));
    }
}

TEST(MonthLayout, SizesFollowTheRoundedGridFont)
{
    MonthRequest r = request(2017, 4);
    r.fontSize = 10.5; // halves go to the even neighbour
    // 10.5 rounds to 10, which gives a number size of 10 + 6 and a small size of 10 - 2; at font 2
    // the small size would be 0, so it stops at 1.
    EXPECT_EQ(layoutMonth(r).numberSize, 16);
    EXPECT_EQ(layoutMonth(r).smallSize, 8);
    r.fontSize = 2;
    EXPECT_EQ(layoutMonth(r).smallSize, 1); // never a size Qt refuses
}

TEST(MonthLayout, OnlyTheSelectedDayIsBold)
{
    const MonthLayout layout = layoutMonth(request(2017, 4, 12));
    for (const DayCell& cell : layout.cells)
        EXPECT_EQ(cell.bold, cell.day == 12) << cell.day;
}

// --- texts and colours -------------------------------------------------------

struct CellCase {
    QDate day;
    QDate today;
    CellColour colour;
    const char16_t* lunar;
    std::vector<const char16_t*> notes;
};

void PrintTo(const CellCase& c, std::ostream* out)
{
    *out << c.day.toString(Qt::ISODate).toStdString() << " today " << c.today.toString(Qt::ISODate).toStdString();
}

class CellContent : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellContent, ColoursAndTextsFollowTheDay)
{
    const CellCase& c = GetParam();
    const MonthLayout layout = layoutMonth(request(c.day.year(), c.day.month(), 1, c.today));
    const DayCell& cell = cellOf(layout, c.day.day());
    EXPECT_EQ(cell.colour, c.colour);
    EXPECT_EQ(cell.number.text, QString::number(c.day.day()));
    EXPECT_EQ(cell.lunar.text, text(c.lunar));
    ASSERT_EQ(cell.notes.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i)
        EXPECT_EQ(cell.notes[i].text, text(c.notes[i]));
    expectInsideAndApart(cell);
}

// A day far from every month in the table, so no row is today by chance.
const QDate kNotToday(2030, 6, 1);

// The rows pin the order of colours: a rest day is red even when it is today, today is blue even
// on a Sunday, then Sunday is red and Saturday green, and any other day black. 2017-10-01 is red
// as a Sunday, since its holiday is not a rest day, and the solar term on 4-4 leaves the day
// black.
INSTANTIATE_TEST_SUITE_P(Table, CellContent,
    ::testing::Values(CellCase { QDate(2017, 4, 9), kNotToday, CellColour::Red, u" 十三", {} }, // Sunday
        CellCase { QDate(2017, 4, 15), kNotToday, CellColour::Green, u" 十九", {} }, // Saturday
        CellCase { QDate(2017, 4, 12), kNotToday, CellColour::Black, u" 十六", {} },
        CellCase { QDate(2017, 4, 12), QDate(2017, 4, 12), CellColour::Blue, u" 十六", {} },
        CellCase { QDate(2017, 4, 9), QDate(2017, 4, 9), CellColour::Blue, u" 十三", {} }, // today beats Sunday
        CellCase { QDate(2017, 10, 2), QDate(2017, 10, 2), CellColour::Red, u" 十三",
            { u"国庆节假日" } }, // a rest day beats today
        CellCase { QDate(2017, 10, 1), kNotToday, CellColour::Red, u" 十二", { u"国庆节 国际音乐日" } },
        CellCase { QDate(2017, 4, 4), kNotToday, CellColour::Black, u" 初八", { u"清明" } }));

TEST(MonthLayout, FebruaryTwoThousandHasTwentyNineCells)
{
    EXPECT_EQ(layoutMonth(request(2000, 2)).cells.size(), 29u);
    EXPECT_EQ(layoutMonth(request(1901, 2)).cells.size(), 28u);
}

TEST(MonthLayout, ADayWithAllThreeNotesShowsThemInOrder)
{
    // Find such days across the whole range and check every one.
    int found = 0;
    // Checks every month from 1901 to 2049, since days with all three kinds of note are rare;
    // found > 0 makes sure the sweep did not check nothing.
    for (int year = 1901; year <= 2049; ++year)
        for (int month = 1; month <= 12; ++month)
            for (const DayCell& cell : layoutMonth(request(year, month)).cells) {
                LunisolarDate cal = tamsel::test::solar(year, month, cell.day);
                if (cal.solarHoliday().isEmpty() || cal.lunarHoliday().isEmpty() || cal.solarTerm().isEmpty())
                    continue;
                ++found;
                // The notes come in a fixed order: solar holiday, then lunar holiday, then solar
                // term.
                ASSERT_EQ(cell.notes.size(), 3u);
                EXPECT_EQ(cell.notes[0].text, cal.solarHoliday());
                EXPECT_EQ(cell.notes[1].text, cal.lunarHoliday());
                EXPECT_EQ(cell.notes[2].text, cal.solarTerm());
                expectInsideAndApart(cell);
            }
    EXPECT_GT(found, 0);
}

// --- heading -----------------------------------------------------------------

struct HeadingCase {
    int year, month, day;
    const char16_t* heading;
};

class Heading : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(Heading, DescribesTheSelectedDayInBothCalendars)
{
    EXPECT_EQ(headingText(GetParam().year, GetParam().month, GetParam().day), text(GetParam().heading));
}

// The table covers the supported range's first and last solar years.
INSTANTIATE_TEST_SUITE_P(Table, Heading, ::testing::Values(
    HeadingCase{2017, 4, 12, u"2017年4月12日 星期三  丁酉(鸡) 三月十六"},
    // Before the lunar New Year the solar year still names stem, branch and animal.
    HeadingCase{2017, 1, 27, u"2017年1月27日 星期五  丁酉(鸡) 十二月三十"},
    // A leap month is not marked.
    HeadingCase{2017, 7, 23, u"2017年7月23日 星期日  丁酉(鸡) 六月初一"},
    HeadingCase{1901, 1, 1, u"1901年1月1日 星期二  辛丑(牛) 十一月十一"},
    HeadingCase{2049, 12, 31, u"2049年12月31日 星期五  己巳(蛇) 十二月初七"}));

// --- cycle marks -------------------------------------------------------------

std::map<QDate, CycleMark> marksOf(const CycleData& cycle, QDate from, QDate to)
{
    // Only marked days go in, so comparing maps checks both the marked days and that no other day
    // is marked.
    std::map<QDate, CycleMark> marks;
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (const CycleMark m = cycleMark(cycle, d); m != CycleMark::None)
            marks[d] = m;
    return marks;
}

// Both ends are inclusive, and a later call or assignment overwrites days already set.
void expectSpan(std::map<QDate, CycleMark>& expected, QDate from, QDate to, CycleMark mark)
{
    for (QDate d = from; d <= to; d = d.addDays(1))
        expected[d] = mark;
}

// Periods start 28 days apart on 3-1, 3-29, 4-26 and 5-24 and last five days each. The ovulation
// day is 14 days before the next period, 4-26 minus 14 being 4-12, and its window runs from 5 days
// before it to 4 days after, 4-7 to 4-16.
TEST(CycleMarks, MarchToMayOfTheExample)
{
    std::map<QDate, CycleMark> expected;
    using M = CycleMark;
    expectSpan(expected, QDate(2017, 3, 1), QDate(2017, 3, 5), M::Period);
    expectSpan(expected, QDate(2017, 3, 29), QDate(2017, 4, 2), M::Period);
    expectSpan(expected, QDate(2017, 4, 26), QDate(2017, 4, 30), M::Period);
    expectSpan(expected, QDate(2017, 5, 24), QDate(2017, 5, 28), M::Period);
    expectSpan(expected, QDate(2017, 3, 10), QDate(2017, 3, 19), M::OvulationWindow);
    expectSpan(expected, QDate(2017, 4, 7), QDate(2017, 4, 16), M::OvulationWindow);
    expectSpan(expected, QDate(2017, 5, 5), QDate(2017, 5, 14), M::OvulationWindow);
    // Set after the windows so the day's mark replaces the window mark.
    for (QDate d : {QDate(2017, 3, 15), QDate(2017, 4, 12), QDate(2017, 5, 10)})
        expected[d] = M::OvulationDay;
    EXPECT_EQ(marksOf(exampleCycle(), QDate(2017, 3, 1), QDate(2017, 5, 31)), expected);
}

TEST(CycleMarks, TheGridCarriesTheMarks)
{
    const CycleData cycle = exampleCycle();
    MonthRequest r = request(2017, 4, 12);
    // The layout reads the cycle through this pointer; the local outlives both layoutMonth calls,
    // and nullptr turns every mark off.
    r.cycle = &cycle;
    const MonthLayout layout = layoutMonth(r);
    EXPECT_EQ(cellOf(layout, 1).mark, CycleMark::Period);
    EXPECT_EQ(cellOf(layout, 3).mark, CycleMark::None);
    EXPECT_EQ(cellOf(layout, 10).mark, CycleMark::OvulationWindow);
    EXPECT_EQ(cellOf(layout, 12).mark, CycleMark::OvulationDay);
    r.cycle = nullptr;
    for (const DayCell& cell : layoutMonth(r).cells)
        EXPECT_EQ(cell.mark, CycleMark::None);
}

struct UnmarkedCase {
    const char* name;
    int alert;
    // The cycle length is kept as text, so the rows below can give it in forms that are not a
    // plain number.
    const char16_t* cycleLength;
};

void PrintTo(const UnmarkedCase& c, std::ostream* out)
{
    *out << c.name;
}

class NoCycleMarks : public ::testing::TestWithParam<UnmarkedCase> {};

// Each case keeps the sample's dates and changes only the alert flag or the length, and a whole
// year must then have no mark.
TEST_P(NoCycleMarks, NoDayIsMarked)
{
    CycleData cycle = exampleCycle();
    cycle.alertEnabled = GetParam().alert;
    cycle.cycleLength = text(GetParam().cycleLength);
    EXPECT_TRUE(marksOf(cycle, QDate(2017, 1, 1), QDate(2017, 12, 31)).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, NoCycleMarks, ::testing::Values(
    UnmarkedCase{"alert off", 0, u"28"},
    UnmarkedCase{"zero length", 1, u"0"},
    UnmarkedCase{"one day (a stored 0 or less reads as 1)", 1, u"1"},
    UnmarkedCase{"one day written with a fraction", 1, u"1.0"},
    UnmarkedCase{"empty length", 1, u""},
    UnmarkedCase{"not a number", 1, u"abc"},
    UnmarkedCase{"negative length", 1, u"-28"},
    UnmarkedCase{"fractional length", 1, u"27.5"}));


// --- fitting large sizes into small cells ------------------------------------

struct FitCase {
    double requested;
    QSizeF grid;
    int fitted;
};

class FittedSize : public ::testing::TestWithParam<FitCase> {};

// Texts that grow with the size: a header of 6 per point wide and 1.5 per
// point high, a number whose ink is 1.5 per point high and 2 per point wide
// at its size (size + 6), and a line of the smallest text 8 high.
TEST_P(FittedSize, ShrinksOnlyWhatDoesNotFit)
{
    // Records each size the search measures.
    std::vector<int> asked;
    const auto measure = [&](int size) {
        asked.push_back(size);
        // The values follow the test's comment above: header width and height, number height and
        // width at the number's size, and the height of a line of the smallest text.
        return GridTextExtent{6.0 * size, 1.5 * size, 1.5 * (size + 6), 2.0 * (size + 6), 8};
    };
    EXPECT_EQ(fittedFontSize(GetParam().requested, GetParam().grid, measure), GetParam().fitted);
    ASSERT_FALSE(asked.empty());
    // The last size measured must be the one returned; when the result is 1, the last one measured
    // is 2.
    EXPECT_EQ(asked.back(), std::max(GetParam().fitted, 2));
}

// A size that fits is returned unchanged, as 10 is on the small grid and 39 on the large one; a
// larger one comes down to the largest that fits, so 12 and 39 both give 10 on the small grid.
INSTANTIATE_TEST_SUITE_P(Table, FittedSize, ::testing::Values(
    // 477 x 308: cells 68.1 wide; size 10 gives a header 60 + 3 wide, 11 a
    // header 66 + 3 wide; the number (24) and a line (8) fit (308 - 15 - 4) / 6 - 3.
    FitCase{10, QSizeF(477, 308), 10},
    FitCase{12, QSizeF(477, 308), 10},
    FitCase{39, QSizeF(477, 308), 10},
    FitCase{39, QSizeF(2000, 1200), 39},
    // Cells 57.25 - 3 high at 23: a number 43.5 and a line of 8 need 57.5.
    FitCase{39, QSizeF(2000, 400), 22},
    FitCase{9.5, QSizeF(2000, 1200), 10}, // rounded first, halves to even
    FitCase{12, QSizeF(10, 10), 1}));
