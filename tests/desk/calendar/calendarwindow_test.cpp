/*
 * Drives a real CalendarWindow with a fixed clock on the host and services from the test support,
 * and checks what it shows and draws. This covers the heading, the month grid and its picture, the
 * toolbar, rolling up at the edge, enlarging and restoring, the font panel, settings read from the
 * host, and the font list that fills from the event loop. Tests load the window and send it keys
 * and mouse events through QTest. They then read the window's state, the host's counters and
 * settings, or pixels of the grid's picture. Tables of parameters cover every way back to the
 * normal window, clocks outside the shown years, texts fitting in their cells, and font sizes.
 */
#include "tests/support/paintcounter.h"
#include "desk/calendar/calendarwindow.h"

#include "desk/calendar/calendarpaint.h"
#include "desk/calendar/calendarparts.h"
#include "desk/calendar/lunisolardate.h"
#include "tests/desk/calendar/fakecalendarhost.h"
#include "tests/desk/cycle/cyclesample.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace tamsel;
using namespace tamsel::desk;
using tamsel::test::FakeCalendarHost;
using tamsel::test::FakeServices;

namespace tamsel {
inline void PrintTo(const ShownDay& s, std::ostream* out)
{
    *out << s.year << '-' << s.month << '-' << s.day;
}
} // namespace tamsel

namespace {

// Builds a QString from a UTF-16 literal, used for the Chinese texts the window shows.
QString text(const char16_t* chars)
{
    return QString::fromUtf16(chars);
}

using tamsel::test::PaintCounter;

// Fixture shared by most tests here; its members are built in declaration order.
class CalendarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes today, and with it the expected heading, the same on every run.
        fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)));
        // Texts the window would show in a message box are collected here instead, so tests can
        // check them without a dialog.
        form.setMessageBox([this](const QString& m) { messages << m; });
    }

    // Loads, shows and lets the font list fill.
    void load()
    {
        form.load();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The font list fills asynchronously, and waiting for it keeps the tests from racing the
        // filling.
        ASSERT_TRUE(tamsel::test::waitFor([this] { return form.fontsListed(); }));
    }

    // The area the window is placed in, without the parts of the screen the desktop reserves.
    QRect screenArea() const { return form.screen()->availableGeometry(); }

    QPoint cellCentre(int day) const
    {
        // Cells are indexed from day 1 at position 0, so day n is cell n - 1.
        return form.monthLayout().cells.at(std::size_t(day - 1)).rect.center().toPoint();
    }

    void moveTo(QPoint at) { QTest::mouseMove(&form, at); }

    FakeServices fakes;
    FakeCalendarHost host;
    // The window takes the host, which is declared above it so that it is built before the window
    // and destroyed after it.
    CalendarWindow form{host};
    QStringList messages;
};

TEST_F(CalendarWindowTest, LoadsOnTodayAtTheTopRight)
{
    load();
    EXPECT_EQ(form.heading(), text(u"2017年4月12日 星期三  丁酉(鸡) 三月十六"));
    EXPECT_EQ(form.windowTitle(), text(u"万年历"));
    EXPECT_EQ(form.geometry().topRight(), screenArea().topRight());
    EXPECT_EQ(form.size(), QSize(491, 396));
    // Loading runs each of these host checks exactly once.
    EXPECT_EQ(host.contestCloses, 1);
    EXPECT_EQ(host.rollForwardChecks, 1);
    EXPECT_EQ(form.fontSizeBox->text(), QStringLiteral("12"));
    EXPECT_EQ(form.gridFont().family(), text(u"宋体"));
    EXPECT_EQ(form.gridFont().pointSize(), 12);
    EXPECT_EQ(form.headingFont().pointSize(), 15);
    EXPECT_TRUE(form.headingFont().bold());
    EXPECT_EQ(form.fontCombo->currentText(), text(u"宋体"));
    EXPECT_TRUE(form.fontCombo->isEnabled());
    EXPECT_EQ(form.fontCombo->count(), fakes.fonts.names.size());
    // The font list stays hidden until the font panel is opened.
    EXPECT_TRUE(form.fontCombo->isHidden());
    EXPECT_GT(host.placements, 0);
}

TEST_F(CalendarWindowTest, KeysOnTheGridChangeTheHeading)
{
    load();
    QTest::keyClick(form.grid, Qt::Key_Right);
    EXPECT_EQ(form.heading(), text(u"2017年4月13日 星期四  丁酉(鸡) 三月十七"));
    QTest::keyClick(form.grid, Qt::Key_Down);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 20}));
    // Page Up from the 20th goes to the 1st of the previous month, and Left from there crosses to
    // that month's last day.
    QTest::keyClick(form.grid, Qt::Key_PageUp);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 3, 1}));
    QTest::keyClick(form.grid, Qt::Key_Left);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 2, 28}));
    QTest::keyClick(form.grid, Qt::Key_1, Qt::ShiftModifier); // "!" is not page up
    EXPECT_EQ(form.shown(), (ShownDay{2017, 2, 28}));
}

TEST_F(CalendarWindowTest, ToolbarClicksMoveByMonthAndYear)
{
    load();
    QTest::mouseClick(form.nextMonthLabel, Qt::LeftButton);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 5, 1}));
    QTest::mouseClick(form.nextYearLabel, Qt::LeftButton);
    EXPECT_EQ(form.shown(), (ShownDay{2018, 5, 1}));
    QTest::mouseClick(form.previousYearLabel, Qt::LeftButton);
    QTest::mouseClick(form.previousMonthLabel, Qt::LeftButton);
    // The four clicks each leave the day on the 1st: from the 12th the window ends on the 1st of
    // the same month.
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 1}));
    EXPECT_EQ(form.heading(), text(u"2017年4月1日 星期六  丁酉(鸡) 三月初五"));
    // Between the labels the strip itself answers by position (660 twips).
    QTest::mousePress(form.toolbar, Qt::LeftButton, {}, QPoint(44, 5));
    EXPECT_EQ(form.shown(), (ShownDay{2017, 3, 1}));
}

TEST_F(CalendarWindowTest, ClickOnACellSelectsItsDay)
{
    load();
    QTest::mouseClick(form.grid, Qt::LeftButton, {}, cellCentre(20));
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 20}));
    EXPECT_EQ(form.heading(), text(u"2017年4月20日 星期四  丁酉(鸡) 三月廿四"));
    // The selected day's cell is the one drawn in bold.
    EXPECT_TRUE(form.monthLayout().cells.at(19).bold);
}

// Days with a schedule entry carry a corner mark beside their notes, and the
// heading names the selected day's entries.
TEST_F(CalendarWindowTest, ScheduleDaysAreMarkedAndTheHeadingNamesThem)
{
    host.schedule.insert(QDate(2017, 4, 14), {text(u"妈妈生日"), text(u"中秋")});
    host.schedule.insert(QDate(2017, 4, 4), {text(u"扫墓")}); // 清明: its notes stay
    load();
    const QImage& grid = form.grid->picture();
    // Samples a pixel 1.5 inside the top right corner of the cell's text room, or of the whole
    // cell when it has no text room; the schedule mark is drawn there.
    const auto corner = [&](int day) {
        const DayCell& cell = form.monthLayout().cells.at(std::size_t(day - 1));
        const QRectF r = cell.textRoom.isEmpty() ? cell.rect : cell.textRoom;
        return grid.pixelColor((r.topRight() + QPointF(-1.5, 1.5)).toPoint());
    };
    EXPECT_EQ(corner(14), QColor(255, 128, 0));
    EXPECT_EQ(corner(4), QColor(255, 128, 0));
    EXPECT_NE(corner(13), QColor(255, 128, 0));
    // Day 4 keeps notes of its own, and its schedule mark hides none of them.
    EXPECT_FALSE(form.monthLayout().cells.at(3).notes.empty());
    EXPECT_EQ(form.monthLayout().cells.at(3).hiddenNotes, 0);
    // Another day's schedule entries do not enter today's heading.
    EXPECT_EQ(form.heading(), text(u"2017年4月12日 星期三  丁酉(鸡) 三月十六"));
    QTest::mouseClick(form.grid, Qt::LeftButton, {}, cellCentre(14));
    // The selected day's entries are joined into the heading after the lunar date.
    EXPECT_EQ(form.heading(), text(u"2017年4月14日 星期五  丁酉(鸡) 三月十八  日程：妈妈生日、中秋"));
}

// Without a window manager the window follows the pointer itself.
TEST_F(CalendarWindowTest, DragStartedOnACellMovesTheWindow)
{
    load();
    const QPoint placed = form.pos();
    const QPoint start = cellCentre(20);
    QTest::mousePress(form.grid, Qt::LeftButton, {}, start);
    QTest::mouseMove(form.grid, start + QPoint(-40, 30));
    QTest::mouseRelease(form.grid, Qt::LeftButton, {}, start + QPoint(-40, 30));
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 20}));
    // The window moved by exactly the pointer's offset, and the press still selected the day.
    EXPECT_EQ(form.pos(), placed + QPoint(-40, 30));
}

TEST_F(CalendarWindowTest, ClickOnTheWeekHeaderNeitherSelectsNorMoves)
{
    load();
    const QPoint placed = form.pos();
    // Three pixels above the grid top lies inside the week header.
    const QPoint header(cellCentre(5).x(), int(form.gridTop()) - 3);
    QTest::mousePress(form.grid, Qt::LeftButton, {}, header);
    QTest::mouseMove(form.grid, header + QPoint(30, 30));
    QTest::mouseRelease(form.grid, Qt::LeftButton, {}, header + QPoint(30, 30));
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 12}));
    EXPECT_EQ(form.pos(), placed);
}

TEST_F(CalendarWindowTest, PointerAtTheEdgeRollsUpAndInsideUnrolls)
{
    load();
    // Moving away from today first shows that rolling up brings the window back to today.
    QTest::keyClick(form.grid, Qt::Key_PageUp);
    // None of these points is within 3 units of an edge, so the window stays at full height.
    for (const QPoint inside : {QPoint(240, 200), QPoint(4, 200), QPoint(480, 30), QPoint(240, 385)})
        moveTo(inside);
    EXPECT_EQ(form.height(), 396);

    moveTo(QPoint(1, 200));
    EXPECT_TRUE(form.rolledUp());
    EXPECT_EQ(form.height(), kRolledUpHeight);
    // The host's companion window is hidden while the calendar is rolled up.
    EXPECT_FALSE(host.companionShown);
    EXPECT_TRUE(form.grid->isHidden());
    EXPECT_TRUE(form.toolbar->isHidden());
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 12})); // back to today

    // A point inside the rolled-up strip unrolls the window again.
    moveTo(QPoint(240, 30));
    EXPECT_EQ(form.height(), 396);
    EXPECT_TRUE(host.companionShown);
    EXPECT_FALSE(form.grid->isHidden());
    EXPECT_FALSE(form.enlargeLabel->isHidden());
    // Unrolling runs the host's tray check at least once.
    EXPECT_GT(host.trayChecks, 0);
}

TEST_F(CalendarWindowTest, EnlargeThenRestoreComesBackToTheTopRight)
{
    load();
    QTest::mouseClick(form.enlargeLabel, Qt::LeftButton);
    EXPECT_TRUE(form.enlarged());
    EXPECT_EQ(form.enlargeLabel->text(), text(u"↙"));
    EXPECT_EQ(form.geometry(), enlargedGeometry(screenArea()));
    EXPECT_EQ(form.geometry().center(), screenArea().center());
    // The grid is narrower than the window by 14 units divided by the horizontal surface scale,
    // rounded.
    EXPECT_EQ(form.grid->width(), form.width() - qRound(14 / form.scale().x));

    moveTo(QPoint(1, 100)); // the enlarged window never rolls up
    EXPECT_FALSE(form.rolledUp());

    QTest::mouseClick(form.enlargeLabel, Qt::LeftButton);
    EXPECT_FALSE(form.enlarged());
    EXPECT_EQ(form.enlargeLabel->text(), text(u"↗"));
    EXPECT_EQ(form.size(), QSize(491, 396));
    EXPECT_EQ(form.geometry().topRight(), screenArea().topRight());
    // Restoring brings back the default scale as well as the design size.
    EXPECT_EQ(form.scale(), SurfaceScale());
}

TEST_F(CalendarWindowTest, ShownAsFrontWindowComesBackNormalAtTheTopRight)
{
    load();
    QTest::mouseClick(form.enlargeLabel, Qt::LeftButton);
    ASSERT_TRUE(form.enlarged());
    // The number of placements so far, to show that showing the window again places it anew.
    const int placedBefore = host.placements;
    form.showAsFrontWindow();
    EXPECT_FALSE(form.enlarged());
    EXPECT_EQ(form.enlargeLabel->text(), text(u"↗"));
    EXPECT_EQ(form.geometry(), topRightGeometry(screenArea(), QSize(491, 396)));
    EXPECT_GT(host.placements, placedBefore);

    moveTo(QPoint(1, 100));
    ASSERT_TRUE(form.rolledUp());
    // Showing a rolled-up window again unrolls it.
    form.showAsFrontWindow();
    EXPECT_EQ(form.height(), 396);
    EXPECT_FALSE(form.grid->isHidden());
}

TEST_F(CalendarWindowTest, NewDeskSettingsReachTheFontsAndHeading)
{
    load();
    host.settings.calendarFontName = text(u"黑体");
    host.settings.calendarFontSize = 14;
    host.settings.textColour = QStringLiteral("32768"); // green
    form.applyDeskSettings();
    EXPECT_EQ(form.gridFont().family(), text(u"黑体"));
    EXPECT_EQ(form.gridFont().pointSize(), 14);
    EXPECT_EQ(form.fontSizeBox->text(), QStringLiteral("14"));
    EXPECT_EQ(form.fontCombo->currentText(), text(u"黑体"));
    EXPECT_EQ(form.headingFont().family(), text(u"黑体")); // opacity 70 keeps 黑体 15
    EXPECT_EQ(form.headingFont().pointSize(), 15);
}

TEST_F(CalendarWindowTest, NothingRepaintsWhileNothingChanges)
{
    load();
    // Lets the paints from showing the window finish before counting starts.
    tamsel::test::settle(100);
    PaintCounter counter;
    // Counts paint events on both the window and the grid, so any repainting by a timer would show
    // here.
    form.installEventFilter(&counter);
    form.grid->installEventFilter(&counter);
    tamsel::test::settle(300);
    EXPECT_EQ(counter.paints, 0);
}

TEST_F(CalendarWindowTest, CycleMarksUnderlayTheirCells)
{
    host.cycle = tamsel::test::sampleCycle("2017-04-26", "2017-04-30");
    load();
    const QImage& grid = form.grid->picture();
    const auto corner = [&](int day) {
        const QRectF r = form.monthLayout().cells.at(std::size_t(day - 1)).rect;
        // Samples 3 pixels inside the bottom right corner of the cell, where the cell's underlay
        // colour is expected.
        return grid.pixelColor(QPoint(int(r.right()) - 3, int(r.bottom()) - 3));
    };
    EXPECT_EQ(corner(12), QColor(128, 255, 128));
    EXPECT_EQ(corner(10), QColor(255, 255, 128));
    EXPECT_EQ(corner(28), QColor(255, 192, 192));
    EXPECT_EQ(corner(21).alpha(), 0); // unmarked cells stay see-through
}

// --- every way back to the normal window ------------------------------------

struct BackToNormalCase {
    const char* name;
    // Steps run on the loaded window; each case must leave it in its normal state.
    void (*steps)(CalendarWindow& form);
};

void PrintTo(const BackToNormalCase& c, std::ostream* out)
{
    *out << c.name;
}

void enlarge(CalendarWindow& form)
{
    QTest::mouseClick(form.enlargeLabel, Qt::LeftButton);
    // The steps after this one need the enlarged state.
    ASSERT_TRUE(form.enlarged());
}

// What the owner does when the calendar is chosen again after a close.
void reopen(CalendarWindow& form)
{
    form.close();
    form.load();
    form.showAsFrontWindow();
}

class BackToNormal : public CalendarWindowTest, public ::testing::WithParamInterface<BackToNormalCase> {};

TEST_P(BackToNormal, EndsAtTheDesignSizeAtTheTopRight)
{
    load();
    GetParam().steps(form);
    EXPECT_FALSE(form.enlarged());
    EXPECT_EQ(form.enlargeLabel->text(), text(u"↗"));
    EXPECT_EQ(form.geometry(), topRightGeometry(screenArea(), QSize(491, 396)));
    EXPECT_EQ(form.scale(), SurfaceScale());
    EXPECT_FALSE(form.grid->isHidden());
    EXPECT_FALSE(form.toolbar->isHidden());
    // The pointer over the toolbar finds it where it should be.
    moveTo(form.toolbar->geometry().center());
    // The geometry is unchanged after the pointer reaches the toolbar, so it set off neither a
    // roll-up nor a move.
    EXPECT_EQ(form.geometry(), topRightGeometry(screenArea(), QSize(491, 396)));
}

INSTANTIATE_TEST_SUITE_P(Table, BackToNormal,
    ::testing::Values(BackToNormalCase { "restore button",
                          [](CalendarWindow& f) {
                              enlarge(f);
                              QTest::mouseClick(f.enlargeLabel, Qt::LeftButton);
                          } },
        BackToNormalCase { "twice enlarged and restored",
            [](CalendarWindow& f) {
                for (int i = 0; i < 2; ++i) {
                    enlarge(f);
                    QTest::mouseClick(f.enlargeLabel, Qt::LeftButton);
                }
            } },
        BackToNormalCase { "shown again while enlarged",
            [](CalendarWindow& f) {
                enlarge(f);
                f.showAsFrontWindow();
            } },
        BackToNormalCase { "closed enlarged, reopened",
            [](CalendarWindow& f) {
                enlarge(f);
                reopen(f);
            } },
        BackToNormalCase { "closed enlarged, loaded and shown",
            [](CalendarWindow& f) {
                enlarge(f);
                f.close();
                f.load();
                f.show();
            } },
        BackToNormalCase { "closed rolled up, reopened", [](CalendarWindow& f) {
                              // x = 1 lies in the edge band, so the window rolls up.
                              QTest::mouseMove(&f, QPoint(1, 200));
                              ASSERT_TRUE(f.rolledUp());
                              reopen(f);
                          } }));

// --- the clock outside the years the window shows -----------------------------

struct ClockCase {
    QDate today;
    ShownDay shown;
    // Whether today falls in the shown month, which decides whether one cell is drawn in blue.
    bool todayInMonth;
};

void PrintTo(const ClockCase& c, std::ostream* out)
{
    *out << c.today.toString(Qt::ISODate).toStdString();
}

class ClockAt : public CalendarWindowTest, public ::testing::WithParamInterface<ClockCase> {
protected:
    void expectShownInRange()
    {
        EXPECT_EQ(form.shown(), GetParam().shown);
        // The heading equals the one computed for the clamped day, not for the clock's own day.
        EXPECT_EQ(form.heading(), headingText(GetParam().shown.year, GetParam().shown.month, GetParam().shown.day));
        // The heading still has its parenthesised part, as in the headings checked above.
        EXPECT_TRUE(form.heading().contains(u'(')) << form.heading().toStdString();
        QStringList lunarDays;
        for (int d = 1; d <= 30; ++d)
            lunarDays << QStringLiteral(" ") + LunisolarDate::lunarDayText(d);
        int todayCells = 0; // drawn in today's blue
        for (const DayCell& cell : form.monthLayout().cells) {
            EXPECT_TRUE(lunarDays.contains(cell.lunar.text)) << cell.day << cell.lunar.text.toStdString();
            // Counts blue cells; exactly one means today is in the shown month.
            todayCells += cell.colour == CellColour::Blue;
        }
        EXPECT_EQ(todayCells, GetParam().todayInMonth ? 1 : 0);
    }
};

TEST_P(ClockAt, OpensOnTheNearestShownDayAndRollsUpToIt)
{
    fakes.clock.set(QDateTime(GetParam().today, QTime(12, 0)));
    load();
    expectShownInRange();

    // Moving on a year before rolling up shows that the roll-up returns to the clamped day, not to
    // the year now shown.
    QTest::mouseClick(form.nextYearLabel, Qt::LeftButton);
    moveTo(QPoint(240, 200));
    moveTo(QPoint(1, 200)); // the roll-up goes back to today
    ASSERT_TRUE(form.rolledUp());
    expectShownInRange();

    form.close();
    form.load();
    form.showAsFrontWindow();
    expectShownInRange();
}

// A clock just outside the range opens on the nearest day at the end of the range but marks no
// cell as today; only clocks inside the range give a blue cell.
INSTANTIATE_TEST_SUITE_P(Table, ClockAt, ::testing::Values(
    ClockCase{QDate(1899, 12, 31), {1901, 1, 1}, false},
    ClockCase{QDate(1900, 1, 30), {1901, 1, 1}, false},
    ClockCase{QDate(1900, 1, 31), {1901, 1, 1}, false},
    ClockCase{QDate(1900, 12, 31), {1901, 1, 1}, false},
    ClockCase{QDate(1901, 1, 2), {1901, 1, 2}, true},
    ClockCase{QDate(2049, 12, 31), {2049, 12, 31}, true},
    ClockCase{QDate(2050, 1, 1), {2049, 12, 31}, false},
    ClockCase{QDate(2050, 1, 22), {2049, 12, 31}, false},
    ClockCase{QDate(2050, 1, 23), {2049, 12, 31}, false},
    ClockCase{QDate(2050, 2, 1), {2049, 12, 31}, false},
    ClockCase{QDate(2100, 1, 1), {2049, 12, 31}, false}));

// --- every text inside its cell, on the drawn picture ---------------------------

// The box of the pixels one cell draws, found by drawing it alone.
QRect drawnBox(const MonthLayout& layout, const DayCell& cell, const QFont& gridFont, QSize grid, bool shadowed)
{
    // A copy of the layout that holds only this cell, so the picture contains nothing else.
    MonthLayout alone = layout;
    alone.cells = {cell};
    // With the cycle underlay turned off, only the texts leave ink.
    alone.cells.front().mark = CycleMark::None;
    // The week header names are cleared so that they do not widen the box.
    for (PlacedText& name : alone.weekHeader)
        name.text.clear();
    const QImage image = renderMonth(alone, gridFont, grid, QPixmap(), {}, shadowed);
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Any pixel that is not fully transparent counts as drawn.
        const auto inked = [](QRgb pixel) { return qAlpha(pixel) != 0; };
        const auto* first = std::find_if(line, line + image.width(), inked);
        if (first == line + image.width())
            continue;
        const auto last = std::find_if(std::make_reverse_iterator(line + image.width()),
                                       std::make_reverse_iterator(line), inked);
        // last.base() - 1 turns the reverse iterator back into a pointer to the last drawn pixel;
        // uniting with the empty QRect at the start gives just the first row's span.
        box |= QRect(QPoint(int(first - line), y), QPoint(int(last.base() - 1 - line), y));
    }
    // An empty QRect when the cell drew nothing.
    return box;
}

struct FitCase {
    int fontSize;
    bool enlarged;
    bool shadowed = false;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << "size " << c.fontSize << (c.enlarged ? " enlarged" : " normal") << (c.shadowed ? " shadowed" : "");
}

class EveryText : public CalendarWindowTest, public ::testing::WithParamInterface<FitCase> {};

// Months with three notes on a day (2027-08-08, 1992-06-05), two
// (2000-02: 除夕 with 立春, 元宵节 with 雨水; 2020-10-01: 国庆节 国际音乐日
// with 中秋节), long names (2017-07) and six rows (2017-12).
TEST_P(EveryText, StaysInsideItsCellWithEveryNoteShown)
{
    // Set on the host before the window loads, for every month below.
    host.settings.calendarFontSize = float(GetParam().fontSize);
    host.settings.shadow = GetParam().shadowed ? 1 : 0;
    const QDate months[] = {QDate(2027, 8, 1), QDate(1992, 6, 1), QDate(2000, 2, 1),
                            QDate(2020, 10, 1), QDate(2017, 7, 1), QDate(2017, 12, 1)};
    for (const QDate month : months) {
        // Setting the clock to the 1st makes that month the one shown after loading.
        fakes.clock.set(QDateTime(month, QTime(9, 0)));
        form.load();
        form.showAsFrontWindow();
        if (GetParam().enlarged)
            form.toggleEnlarged(QRect(0, 0, 1920, 1080));
        const MonthLayout& layout = form.monthLayout();
        if (GetParam().fontSize == 12 && !GetParam().enlarged) {
            EXPECT_EQ(layout.numberSize, 18); // the day number as designed
        }
        QFont drawn = form.gridFont();
        // The box is measured with the grid font at six points under the layout's day number size.
        drawn.setPointSize(layout.numberSize - 6);
        for (const DayCell& cell : layout.cells) {
            const QDate day(month.year(), month.month(), cell.day);
            SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(cell.hiddenNotes, 0);
            // Every note of the day is in the cell, and none of them is hidden.
            EXPECT_EQ(cell.notes.size(), dayNotes(day).size());
            EXPECT_FALSE(cell.lunar.text.trimmed().isEmpty());
            // The pixels of the cell drawn alone must lie inside its text room.
            const QRect box = drawnBox(layout, cell, drawn, form.grid->size(), GetParam().shadowed);
            EXPECT_TRUE(cell.textRoom.contains(QRectF(box))) << "drawn " << box.x() << ',' << box.y() << ' '
                << box.width() << 'x' << box.height() << " in " << cell.textRoom.x() << ',' << cell.textRoom.y()
                << ' ' << cell.textRoom.width() << 'x' << cell.textRoom.height();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryText, ::testing::Values(
    FitCase{12, false}, FitCase{12, true}, FitCase{9, false}, FitCase{13, false}, FitCase{20, false},
    FitCase{39, false}, FitCase{39, true}, FitCase{12, false, true}, FitCase{39, true, true}));

// Black day texts on the dark picture behind the see-through grid read with
// the desk's shadowed text style: each has a light copy beneath it.
TEST_F(CalendarWindowTest, TheShadowedStyleGivesDayTextsALightShadow)
{
    const auto lightPixels = [this] {
        int light = 0;
        const QImage& grid = form.grid->picture();
        // Counts pixels below the grid top that are drawn and have a lightness above 200, the
        // light copies beneath dark texts.
        for (int y = int(form.gridTop()); y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x)
                light += grid.pixelColor(x, y).alpha() > 0 && grid.pixelColor(x, y).lightness() > 200;
        return light;
    };
    load();
    // Without the shadowed style, no such light pixel is drawn.
    EXPECT_EQ(lightPixels(), 0);
    host.settings.shadow = 1;
    form.applyDeskSettings();
    EXPECT_GT(lightPixels(), 500);
}

TEST_F(CalendarWindowTest, ALargeFontNeverRunsTheHeadingUnderTheToolbar)
{
    host.settings.opacity = QStringLiteral("100");
    host.settings.textColour = QStringLiteral("65280"); // green
    load();
    // The first click opens the font panel, and the second applies the size typed in between.
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    form.fontSizeBox->setText(QStringLiteral("39"));
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    // At full opacity the heading is drawn 4 points above the grid size: 39 gives 43.
    ASSERT_EQ(form.headingFont().pointSize(), 43);
    QImage shot(form.size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    form.render(&shot);
    int headingPixels = 0;
    int below = 0;
    // Scans only the rows above the grid, leaving a margin of 20 pixels at each side.
    for (int y = 0; y < form.grid->y(); ++y)
        for (int x = 20; x < form.width() - 20; ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Clearly green pixels belong to the heading, which is drawn in the green text colour
            // set above.
            if (c.green() > 150 && c.red() < 100 && c.blue() < 100) {
                ++headingPixels;
                // A green pixel at or below the toolbar's top would mean the heading ran under the
                // toolbar.
                below += y >= form.toolbar->y();
            }
        }
    EXPECT_GT(headingPixels, 100);
    EXPECT_EQ(below, 0);
}

TEST(HeadingFont, KeepsTheChosenSizeWhenItFitsAndShrinksWholePointsWhenNot)
{
    const QString heading = QStringLiteral("2017年4月12日 星期三  丁酉(鸡) 三月十六");
    QFont chosen(QStringLiteral("黑体"));
    chosen.setBold(true);
    chosen.setPointSizeF(14.5);
    const QRectF wide(0, 0, 4000, 200);
    // A wide room keeps the fractional size.
    EXPECT_DOUBLE_EQ(fittedHeadingFont(chosen, heading, wide).pointSizeF(), 14.5) << "a half point is kept";

    const QFontMetricsF atChosen(chosen);
    // A room half as wide as the heading at the chosen size forces the font to shrink.
    const QRectF narrow(0, 0, atChosen.horizontalAdvance(heading) / 2, 200);
    const QFont fitted = fittedHeadingFont(chosen, heading, narrow);
    EXPECT_LT(fitted.pointSizeF(), 14.5);
    EXPECT_LE(QFontMetricsF(fitted).tightBoundingRect(heading).width(), narrow.width());
}

TEST_F(CalendarWindowTest, ACellsTooltipHoldsItsNotesWhole)
{
    fakes.clock.set(QDateTime(QDate(2020, 10, 5), QTime(9, 0)));
    load();
    const auto tipAt = [this](int day) {
        const QPoint at = cellCentre(day);
        // The help event is sent straight to the grid, as hovering would send it, and the tooltip
        // it shows is read back.
        QHelpEvent help(QEvent::ToolTip, at, form.grid->mapToGlobal(at));
        QApplication::sendEvent(form.grid, &help);
        return QToolTip::text();
    };
    // The notes of one day are joined with a line end, and none is cut short.
    EXPECT_EQ(tipAt(1), text(u"国庆节 国际音乐日\n中秋节"));
    EXPECT_EQ(tipAt(24), text(u"联合国日"));
}

TEST_F(CalendarWindowTest, FullOpacityPictureIsStretchedToTheWindowLikeTheCompanions)
{
    // Four bands of colours no text is drawn in; the companion stretches the
    // picture to the window, so the calendar must show the same bands.
    const QColor bands[] = {QColor(200, 100, 50), QColor(50, 200, 100), QColor(100, 50, 200), QColor(220, 220, 60)};
    // A picture of 491 by 349 pixels in four horizontal bands, each a quarter of its height.
    QImage picture(491, 349, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, bands[y * 4 / picture.height()]);
    host.settings.opacity = QStringLiteral("100");
    host.picture = QPixmap::fromImage(picture);
    load();
    const QImage& grid = form.grid->picture();
    int right = 0;
    int wrong = 0;
    for (int y = 0; y < grid.height(); ++y) {
        // The band is the grid row plus the grid's top, over a quarter of the window height; for
        // example, a window row of 150 in a window 396 high gives 150 * 4 / 396 = 1.52, which is
        // band 1.
        const double band = double(y + form.grid->y()) * 4 / form.height();
        // Rows less than 2 pixels from a boundary between bands are skipped.
        if (std::abs(band - std::round(band)) * form.height() / 4 < 2)
            continue; // the blend at a seam
        for (int x = 0; x < grid.width(); ++x) {
            const QColor c = grid.pixelColor(x, y);
            if (c == bands[int(band)])
                ++right;
            else if (std::find(std::begin(bands), std::end(bands), c) != std::end(bands))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // More than half of the grid's pixels must show the expected band, so the picture really is
    // drawn under the grid.
    EXPECT_GT(right, grid.width() * grid.height() / 2);
}

// --- the font panel ----------------------------------------------------------

struct PanelCase {
    const char* box;
    bool accepted;
};

class FontPanel : public CalendarWindowTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(FontPanel, AppliesOnlySizesNineToThirtyNine)
{
    load();
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    ASSERT_FALSE(form.fontCombo->isHidden());
    ASSERT_FALSE(form.fontSizeBox->isHidden());
    // While the panel is open the label's tooltip reads OK; it changes back once the panel closes.
    EXPECT_EQ(form.fontPanelLabel->toolTip(), QStringLiteral("OK"));

    form.fontSizeBox->setText(QString::fromLatin1(GetParam().box));
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    EXPECT_TRUE(form.fontCombo->isHidden());
    EXPECT_EQ(form.fontPanelLabel->toolTip(), text(u"字体"));
    // The box's text as an integer, to compare with the grid font and the stored size.
    const int asked = QString::fromLatin1(GetParam().box).toInt();
    if (GetParam().accepted) {
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(form.gridFont().pointSize(), asked);
        EXPECT_FLOAT_EQ(host.settings.calendarFontSize, float(asked));
    } else {
        EXPECT_EQ(messages, QStringList{text(u"字体大小范围8-40")});
        EXPECT_EQ(form.fontSizeBox->text(), QStringLiteral("11"));
        EXPECT_EQ(form.gridFont().pointSize(), 12);
        EXPECT_FLOAT_EQ(host.settings.calendarFontSize, 11);
    }
    // Applying a size leaves the stored face name as it was.
    EXPECT_EQ(host.settings.calendarFontName, text(u"宋体"));
}

INSTANTIATE_TEST_SUITE_P(Table, FontPanel, ::testing::Values(
    PanelCase{"8", false}, PanelCase{"9", true}, PanelCase{"39", true}, PanelCase{"40", false}));

TEST_F(CalendarWindowTest, SizeBoxTakesTypedDigitsOnlyAndKeepsItsEditingKeys)
{
    load();
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    form.fontSizeBox->clear();
    form.fontSizeBox->setFocus();
    // The letters, the minus sign, the dot and the space are dropped, leaving only 1 and 4.
    QTest::keyClicks(form.fontSizeBox, QStringLiteral("a1-b.4 "));
    EXPECT_EQ(form.fontSizeBox->text(), QStringLiteral("14"));
    QTest::keyClick(form.fontSizeBox, Qt::Key_Backspace);
    EXPECT_EQ(form.fontSizeBox->text(), QStringLiteral("1"));
    QTest::keyClicks(form.fontSizeBox, QStringLiteral("68"));
    QTest::keyClick(form.fontSizeBox, Qt::Key_Home);
    QTest::keyClick(form.fontSizeBox, Qt::Key_Delete);
    // Home followed by Delete removes the first digit, so the editing keys still work in the
    // filtered box.
    EXPECT_EQ(form.fontSizeBox->text(), QStringLiteral("68"));
    // Ctrl+A selects all, so the typed 20 replaces 68.
    QTest::keyClick(form.fontSizeBox, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.fontSizeBox, QStringLiteral("20"));
    EXPECT_EQ(form.fontSizeBox->text(), QStringLiteral("20"));
}

TEST_F(CalendarWindowTest, ChoosingAFaceRedrawsTheGridInIt)
{
    load();
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    const int index = form.fontCombo->findText(text(u"黑体"));
    ASSERT_GE(index, 0);
    form.fontCombo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only when the user makes a choice,
    // so the test emits it to act as the user.
    emit form.fontCombo->activated(index);
    EXPECT_EQ(form.gridFont().family(), text(u"黑体"));
    // Closing the panel stores the face, while the size stays at 12.
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    EXPECT_EQ(host.settings.calendarFontName, text(u"黑体"));
    EXPECT_FLOAT_EQ(host.settings.calendarFontSize, 12);
}

TEST_F(CalendarWindowTest, HeadingTakesTheCalendarFontAtFullOpacity)
{
    host.settings.opacity = QStringLiteral("100");
    host.settings.calendarFontName = text(u"黑体");
    host.settings.textColour = QStringLiteral("255");
    host.picture = QPixmap(40, 40);
    load();
    EXPECT_EQ(form.headingFont().family(), text(u"黑体"));
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    form.fontSizeBox->setText(QStringLiteral("20"));
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    // A size of 20 gives a heading of 24.
    EXPECT_EQ(form.headingFont().pointSize(), 24);
}

// --- stored values a user may have edited -------------------------------------

TEST_F(CalendarWindowTest, AFaceThatIsNotInstalledIsKeptAsWritten)
{
    host.settings.calendarFontName = QStringLiteral("No Such Face");
    load();
    // The face is not among the listed faces, so the combo has no current entry.
    EXPECT_EQ(form.fontCombo->currentIndex(), -1);
    EXPECT_EQ(form.gridFont().family(), QStringLiteral("No Such Face"));
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    QTest::mouseClick(form.fontPanelLabel, Qt::LeftButton);
    // Opening and closing the panel does not replace the stored name with a listed face.
    EXPECT_EQ(host.settings.calendarFontName, QStringLiteral("No Such Face"));
}

class UndrawableSize : public CalendarWindowTest, public ::testing::WithParamInterface<float> {};

TEST_P(UndrawableSize, DrawsAtTwelveAndLeavesTheStoredValue)
{
    host.settings.calendarFontSize = GetParam();
    load();
    EXPECT_EQ(form.gridFont().pointSize(), 12);
    // No font choice reached the host, so the stored value is left untouched.
    EXPECT_EQ(host.fontChoices, 0);
    const float stored = host.settings.calendarFontSize;
    // NaN never equals itself, so it is compared with isnan.
    EXPECT_TRUE(stored == GetParam() || (std::isnan(stored) && std::isnan(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Table, UndrawableSize,
                         ::testing::Values(0.0f, -5.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity()));

// --- the font list fills from the event loop ---------------------------------

class ManyFonts : public CalendarWindowTest {
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // Three thousand extra faces make the filling take many turns of the event loop.
        for (int i = 0; i < 3000; ++i)
            fakes.fonts.names << QStringLiteral("Face %1").arg(i);
    }
};

TEST_F(ManyFonts, FillingDoesNotHoldTheWindow)
{
    form.load();
    // Right after loading, the list is still filling, and the combo stays disabled until it is
    // done.
    EXPECT_FALSE(form.fontsListed());
    EXPECT_FALSE(form.fontCombo->isEnabled());
    EXPECT_LT(form.fontCombo->count(), fakes.fonts.names.size());
    // The window answers while the list fills.
    QTest::keyClick(form.grid, Qt::Key_Right);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 13}));
    ASSERT_TRUE(tamsel::test::waitFor([this] { return form.fontsListed(); }));
    EXPECT_EQ(form.fontCombo->count(), fakes.fonts.names.size());
    EXPECT_EQ(form.fontCombo->currentText(), text(u"宋体"));
}

TEST_F(ManyFonts, CloseDuringTheFillingEndsItCleanly)
{
    form.load();
    form.show();
    // One turn of the event loop adds only part of the list.
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.fontsListed());
    form.close();
    // Closing ends the filling, which then counts as done.
    EXPECT_TRUE(form.fontsListed());
    const int partial = form.fontCombo->count();
    tamsel::test::settle(200);
    // No more faces are added after the close.
    EXPECT_EQ(form.fontCombo->count(), partial);
    EXPECT_LT(partial, fakes.fonts.names.size());
    EXPECT_FALSE(form.isVisible());
}

} // namespace

namespace {

// The picture over white, as light and dark as the screen shows it.
QImage overWhite(const QImage& picture)
{
    // An opaque white canvas turns the picture's transparency into the shade the screen would
    // show.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QImage devicePixels = picture; // drawn pixel for pixel, whatever its ratio
    // With a ratio of 1 the painter draws the image one pixel per image pixel; with the picture's
    // own ratio it would shrink it by that factor.
    devicePixels.setDevicePixelRatio(1);
    QPainter p(&flat);
    p.drawImage(QPoint(0, 0), devicePixels);
    return flat;
}

// How much the picture changes from one pixel to the next: edges that are
// sharp change much within a pixel, blurred ones spread it over several.
double edgeEnergy(const QImage& flat)
{
    double sum = 0;
    for (int y = 0; y + 1 < flat.height(); ++y)
        for (int x = 0; x + 1 < flat.width(); ++x) {
            const int here = qGray(flat.pixel(x, y));
            // Adds the grey difference to the pixel on the right and to the pixel below; the last
            // row and the last column have no such neighbours and are skipped.
            sum += std::abs(here - qGray(flat.pixel(x + 1, y))) + std::abs(here - qGray(flat.pixel(x, y + 1)));
        }
    // The mean per pixel, so pictures of equal size can be compared.
    return sum / (double(flat.width()) * flat.height());
}

} // namespace

// The grid is drawn in the screen's device pixels: on a HiDPI screen
// (QT_SCALE_FACTOR=2) its numbers and lunar texts are as sharp as the
// heading, not a 1x picture blown up.
TEST_F(CalendarWindowTest, TheGridIsDrawnAtTheScreensPixelRatio)
{
    load();
    const qreal ratio = form.devicePixelRatioF();
    const QImage& grid = form.grid->picture();
    // The grid picture carries the window's pixel ratio, and its size in pixels is the grid size
    // times that ratio.
    EXPECT_EQ(grid.devicePixelRatio(), ratio);
    EXPECT_EQ(grid.size(), form.grid->size() * ratio);
    if (ratio <= 1)
        return; // the comparison below needs a HiDPI screen (calendar_view_scale2_test)

    const MonthLayout& layout = form.monthLayout();
    const QImage sharp = overWhite(renderMonth(layout, form.gridFont(), form.grid->size(), QPixmap(), {}, false, ratio));
    // The same layout drawn at 1x and smoothly scaled up to the same size shows what a blown-up
    // picture would look like.
    const QImage blownUp = overWhite(renderMonth(layout, form.gridFont(), form.grid->size(), QPixmap(), {}, false, 1)
                                         .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ASSERT_EQ(sharp.size(), blownUp.size());
    qint64 differing = 0;
    double difference = 0;
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x) {
            const int d = std::abs(qGray(sharp.pixel(x, y)) - qGray(blownUp.pixel(x, y)));
            difference += d;
            // Pixels more than 16 grey levels apart count as differing.
            differing += d > 16 ? 1 : 0;
        }
    const double pixels = double(sharp.width()) * sharp.height();
    const double sharpEdges = edgeEnergy(sharp);
    const double blurredEdges = edgeEnergy(blownUp);
    // The figures are printed so that each run shows how much sharper the drawing at the screen's
    // ratio is.
    std::cout << "grid at " << ratio << "x against 1x scaled: " << 100.0 * double(differing) / pixels
              << " % of pixels differ by more than 16 grey levels, mean difference " << difference / pixels
              << " levels; edge energy " << sharpEdges << " against " << blurredEdges << " ("
              << sharpEdges / blurredEdges << " times)\n";
    EXPECT_GT(differing, 0);
    // The drawing at the screen's ratio must carry at least 20 percent more edge energy than the
    // blown-up one.
    EXPECT_GT(sharpEdges, blurredEdges * 1.2) << "drawn at the ratio, the grid's edges are sharper";
}

