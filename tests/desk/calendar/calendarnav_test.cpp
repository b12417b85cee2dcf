/*
 * Checks the calendar's navigation and geometry functions without any window. It covers the day
 * shown at opening, the toolbar moves, which action a position on the toolbar strip picks, the
 * grid keys, hit testing on the grid, the font size box, the pointer zones for rolling up, and the
 * window's sizes and layout. Shown days stay within the years 1901 to 2049, and many cases sit at
 * those ends. Each table row is one case, and PrintTo names the case when it fails.
 */
#include "desk/calendar/calendarnav.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tamsel;

namespace tamsel {
// Lets gtest print a ShownDay as year-month-day in failure messages; it sits in namespace tamsel
// so that argument-dependent lookup finds it.
void PrintTo(const ShownDay& s, std::ostream* out)
{
    *out << s.year << '-' << s.month << '-' << s.day;
}
} // namespace tamsel

namespace {

// --- the day the window opens on -----------------------------------------------

struct OpeningCase {
    QDate today;
    ShownDay shown;
};

class OpeningDay : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningDay, IsTodayKeptWithinTheShownYears)
{
    EXPECT_EQ(shownDayFor(GetParam().today), GetParam().shown);
}

// Days before 1901 open on the first day of 1901, days after 2049 on the last day of 2049, and an
// invalid date opens on the first day of 1901.
INSTANTIATE_TEST_SUITE_P(Table, OpeningDay, ::testing::Values(
    OpeningCase{QDate(2017, 4, 12), {2017, 4, 12}},
    OpeningCase{QDate(1901, 1, 1), {1901, 1, 1}},
    OpeningCase{QDate(2049, 12, 31), {2049, 12, 31}},
    OpeningCase{QDate(1900, 12, 31), {1901, 1, 1}},
    OpeningCase{QDate(1, 1, 1), {1901, 1, 1}},
    OpeningCase{QDate(2050, 1, 1), {2049, 12, 31}},
    OpeningCase{QDate(9999, 12, 31), {2049, 12, 31}},
    OpeningCase{QDate(), {1901, 1, 1}}));

// --- toolbar -----------------------------------------------------------------

struct ToolbarCase {
    ShownDay from;
    ToolbarAction action;
    ShownDay to;
};

class Toolbar : public ::testing::TestWithParam<ToolbarCase> {};

TEST_P(Toolbar, MovesByYearOrMonthWithinTheShownYears)
{
    EXPECT_EQ(applyToolbarAction(GetParam().from, GetParam().action), GetParam().to);
}

using A = ToolbarAction;
// Year and month moves always land on the 1st. At the ends of the range a year move stays in the
// same year, and a month move wraps around within that year instead of leaving it.
INSTANTIATE_TEST_SUITE_P(Table, Toolbar, ::testing::Values(
    ToolbarCase{{2017, 4, 12}, A::PreviousYear, {2016, 4, 1}},
    ToolbarCase{{1901, 6, 12}, A::PreviousYear, {1901, 6, 1}},
    ToolbarCase{{2017, 4, 12}, A::PreviousMonth, {2017, 3, 1}},
    ToolbarCase{{2017, 1, 12}, A::PreviousMonth, {2016, 12, 1}},
    ToolbarCase{{1901, 1, 12}, A::PreviousMonth, {1901, 12, 1}},
    ToolbarCase{{2017, 4, 12}, A::NextMonth, {2017, 5, 1}},
    ToolbarCase{{2017, 12, 12}, A::NextMonth, {2018, 1, 1}},
    ToolbarCase{{2049, 12, 12}, A::NextMonth, {2049, 1, 1}},
    ToolbarCase{{2017, 4, 12}, A::NextYear, {2018, 4, 1}},
    ToolbarCase{{2049, 3, 12}, A::NextYear, {2049, 3, 1}},
    ToolbarCase{{2017, 4, 12}, A::FontPanel, {2017, 4, 12}}));

struct StripCase {
    double x;
    std::vector<ToolbarAction> actions;
};

void PrintTo(const StripCase& c, std::ostream* out)
{
    *out << "x=" << c.x;
}

class ToolbarStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(ToolbarStrip, PositionPicksTheActions)
{
    EXPECT_EQ(toolbarActionsAt(GetParam().x), GetParam().actions);
}

// Positions are in the strip's own units; 336 is the only position that belongs to two actions, on
// the boundary between the first two.
INSTANTIATE_TEST_SUITE_P(Table, ToolbarStrip, ::testing::Values(
    StripCase{0, {A::PreviousYear}},
    StripCase{335, {A::PreviousYear}},
    StripCase{336, {A::PreviousYear, A::PreviousMonth}},
    StripCase{337, {A::PreviousMonth}},
    StripCase{674, {A::PreviousMonth}},
    StripCase{675, {A::NextMonth}},
    StripCase{1019, {A::NextMonth}},
    StripCase{1020, {A::NextYear}},
    StripCase{1424, {A::NextYear}},
    StripCase{1425, {A::FontPanel}},
    StripCase{1769, {A::FontPanel}}));

// --- keys on the grid --------------------------------------------------------

struct KeyCase {
    ShownDay from;
    int key;
    ShownDay to;
};

class GridKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GridKeys, MoveTheSelectedDay)
{
    EXPECT_EQ(applyGridKey(GetParam().from, GetParam().key), GetParam().to);
}

// Moving past the end of the month lands on the next month's 1st, and moving before its start
// lands on the previous month's last day; at the ends of the range the move wraps around within
// the same year.
INSTANTIATE_TEST_SUITE_P(Table, GridKeys, ::testing::Values(
    KeyCase{{2017, 4, 12}, kKeyRight, {2017, 4, 13}},
    KeyCase{{2017, 4, 12}, kKeyLeft, {2017, 4, 11}},
    KeyCase{{2017, 4, 12}, kKeyDown, {2017, 4, 19}},
    KeyCase{{2017, 4, 12}, kKeyUp, {2017, 4, 5}},
    KeyCase{{2017, 4, 30}, kKeyRight, {2017, 5, 1}},
    KeyCase{{2017, 1, 28}, kKeyDown, {2017, 2, 1}}, // not February 4
    KeyCase{{2017, 3, 3}, kKeyUp, {2017, 2, 28}},
    KeyCase{{2016, 3, 3}, kKeyUp, {2016, 2, 29}},
    KeyCase{{2017, 12, 31}, kKeyRight, {2018, 1, 1}},
    KeyCase{{2049, 12, 31}, kKeyRight, {2049, 1, 1}},
    KeyCase{{2049, 12, 28}, kKeyDown, {2049, 1, 1}},
    KeyCase{{1901, 1, 1}, kKeyLeft, {1901, 12, 31}},
    KeyCase{{1901, 1, 5}, kKeyUp, {1901, 12, 31}},
    KeyCase{{2017, 1, 1}, kKeyLeft, {2016, 12, 31}},
    KeyCase{{2017, 4, 12}, kKeyPageUp, {2017, 3, 1}},
    KeyCase{{1901, 1, 12}, kKeyPageUp, {1901, 12, 1}},
    KeyCase{{2017, 4, 12}, 34, {2017, 4, 12}}, // page down is not a grid key
    KeyCase{{2017, 4, 12}, 65, {2017, 4, 12}}));

// --- pressing the grid -------------------------------------------------------

struct HitCase {
    ShownDay shown;
    double x, y;
    bool onHeader;
    std::optional<int> day;
};

void PrintTo(const HitCase& c, std::ostream* out)
{
    *out << c.shown.year << '-' << c.shown.month << " at " << c.x << ',' << c.y;
}

class GridPress : public ::testing::TestWithParam<HitCase> {};

// Cells of 68.14 x 48, the week header 16 pixels high (the grid starts at 22).
TEST_P(GridPress, FindsTheDayUnderThePointer)
{
    const HitCase& c = GetParam();
    const GridHit hit = hitGrid(c.shown, c.x, c.y, 16, 477 / 7.0, 48);
    EXPECT_EQ(hit.onHeader, c.onHeader);
    EXPECT_EQ(hit.day, c.day);
}

INSTANTIATE_TEST_SUITE_P(Table, GridPress, ::testing::Values(
    HitCase{{2017, 4, 1}, 10, 21.9, true, std::nullopt},  // week header
    HitCase{{2017, 4, 1}, 10, 0, true, std::nullopt},
    HitCase{{2017, 4, 1}, 10, 22, false, std::nullopt},   // Sunday before the 1st
    HitCase{{2017, 4, 1}, 420, 30, false, 1},             // Saturday the 1st
    HitCase{{2017, 4, 1}, 476, 30, false, 1},             // the last pixel stays on Saturday
    HitCase{{2017, 4, 1}, 3 * 68 + 1, 22 + 2 * 48, false, 12},
    HitCase{{2017, 4, 1}, 10, 22 + 5 * 48, false, 30},
    HitCase{{2017, 4, 1}, 80, 22 + 5 * 48, false, std::nullopt}, // past the month's end
    HitCase{{2017, 1, 1}, 0, 22, false, 1}));

// --- the font panel's size ---------------------------------------------------

struct SizeCase {
    const char16_t* box;
    bool accepted;
    double size;
};

class FontSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FontSize, TakesOnlyNineToThirtyNine)
{
    const FontSizeAnswer answer = checkFontSize(QString::fromUtf16(GetParam().box));
    EXPECT_EQ(answer.accepted, GetParam().accepted);
    if (answer.accepted) {
        EXPECT_DOUBLE_EQ(answer.size, GetParam().size);
    }
}

// The box must hold a number from 9 to 39; leading zeros are allowed, and an empty box is refused.
INSTANTIATE_TEST_SUITE_P(Table, FontSize, ::testing::Values(
    SizeCase{u"8", false, 0}, SizeCase{u"9", true, 9}, SizeCase{u"12", true, 12}, SizeCase{u"39", true, 39},
    SizeCase{u"40", false, 0}, SizeCase{u"", false, 0}, SizeCase{u"012", true, 12}, SizeCase{u"400", false, 0}));

TEST(FontSize, StoredSizesQtCannotDrawFallBackToTwelve)
{
    EXPECT_DOUBLE_EQ(drawableFontSize(14.5), 14.5);
    // Zero, negative, NaN, infinite and huge sizes all fall back to 12, while a positive
    // fractional size is kept as it is.
    EXPECT_DOUBLE_EQ(drawableFontSize(0), 12);
    EXPECT_DOUBLE_EQ(drawableFontSize(-3), 12);
    EXPECT_DOUBLE_EQ(drawableFontSize(std::numeric_limits<double>::quiet_NaN()), 12);
    EXPECT_DOUBLE_EQ(drawableFontSize(std::numeric_limits<double>::infinity()), 12);
    EXPECT_DOUBLE_EQ(drawableFontSize(1e30), 12);
}

// --- roll-up zones -----------------------------------------------------------

struct ZoneCase {
    double x, y;
    PointerZone zone;
};

class RollUpZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(RollUpZone, ThreeUnitsFromTheEdge)
{
    // The window is 479.182 by 377.942 units. A point less than 3 units from a side is at the
    // edge, and a point exactly 3 units from a side is in neither zone.
    EXPECT_EQ(pointerZone(GetParam().x, GetParam().y, 479.182, 377.942), GetParam().zone);
}

INSTANTIATE_TEST_SUITE_P(Table, RollUpZone, ::testing::Values(
    ZoneCase{240, 190, PointerZone::Inside}, ZoneCase{3.5, 190, PointerZone::Inside},
    ZoneCase{2.9, 190, PointerZone::Edge}, ZoneCase{240, 2, PointerZone::Edge},
    ZoneCase{477, 190, PointerZone::Edge}, ZoneCase{240, 376, PointerZone::Edge},
    ZoneCase{3, 190, PointerZone::Neither}, ZoneCase{240, 3, PointerZone::Neither}));

// --- window geometry ---------------------------------------------------------

TEST(WindowGeometry, EnlargedIsSeventeenTwentiethsCentred)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect big = enlargedGeometry(screen);
    // 17/20 of 1920 is 1632, centred with (1920 - 1632) / 2 = 144 on each side; 17/20 of 1080 is
    // 918, with 81 above and 81 below.
    EXPECT_EQ(big, QRect(144, 81, 1632, 918));
    const SurfaceScale scale = enlargedScale(screen, big.size());
    EXPECT_NEAR(big.width() * scale.x, 1920 * 15 * 479.182 / 7365, 1e-9);
    EXPECT_NEAR(big.height() * scale.y, 1080 * 15 * 377.942 / 5940, 1e-9);
    // The normal window is placed at x = 1920 - 491 = 1429, flush with the top right corner.
    EXPECT_EQ(topRightGeometry(screen, QSize(491, 396)), QRect(1429, 0, 491, 396));
}

TEST(WindowGeometry, DesignLayoutKeepsControlsInsideTheWindow)
{
    const WindowLayout l = layoutWindow(QSize(kNormalWidth, kNormalHeight), SurfaceScale());
    const QRect window(0, 0, kNormalWidth, kNormalHeight);
    // Each control is checked to lie inside the window at the design size with the default scale.
    for (const QRect& r : {l.fontCombo, l.fontSizeBox, l.toolbar, l.grid, l.enlargeLabel})
        EXPECT_TRUE(window.contains(r)) << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
    // The size box sits just left of the font list, the toolbar further left.
    EXPECT_LT(l.fontSizeBox.right(), l.fontCombo.left());
    EXPECT_LT(l.toolbar.right(), l.fontSizeBox.left());
    EXPECT_EQ(l.grid.left(), 6);
    EXPECT_EQ(l.grid.top(), 80);
    // The grid is 14 layout units narrower than the 479.182-unit width, scaled to the window's 491
    // pixels.
    EXPECT_NEAR(l.grid.width(), (479.182 - 14) * 491 / 479.182, 1);
    EXPECT_NEAR(l.grid.bottom() + 1, kNormalHeight - 8 * 396 / 377.942, 1);
    EXPECT_NEAR(l.enlargeLabel.right() + 1, kNormalWidth - 10 * 491 / 479.182, 1);
}

TEST(WindowGeometry, RolledUpWindowHasNoGridHeight)
{
    // A window at the rolled-up height leaves no room for the grid.
    EXPECT_EQ(layoutWindow(QSize(kNormalWidth, kRolledUpHeight), SurfaceScale()).grid.height(), 0);
}

} // namespace
