/*
 * Drives the calendar window through its public widgets with a fake clock, fake services and a
 * fake host, then checks what the window shows and what it reports back to the host. SetUp pins
 * the clock to 2017-04-12 13:05:09 and sends message boxes to a list. Most tests call load()
 * first: it runs Form_Load, shows the window and waits until the font list has finished filling.
 * The parameterised suites reuse this fixture, and ManyFonts adds thousands of faces so that
 * filling the list takes several event-loop turns.
 */
#include "tests/support/paintcounter.h"
#include "desk/calendar/frmmain.h"

#include "desk/calendar/calendarparts.h"
#include "tests/desk/calendar/fakecalendarhost.h"
#include "tests/desk/cycle/cyclesample.h"
#include "tests/support/eventwait.h"
#include "tests/support/fakes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamsel;
using namespace tamsel::desk;
using tamsel::test::FakeCalendarHost;
using tamsel::test::FakeServices;

namespace tamsel {
// Sits in namespace tamsel, so argument-dependent lookup finds it and gtest prints a failing
// form.shown() comparison as year-month-day.
inline void PrintTo(const ShownDay& s, std::ostream* out)
{
    *out << s.year << '-' << s.month << '-' << s.day;
}
} // namespace tamsel

namespace {

// Turns UTF-16 literals into QString, so the expected Chinese headings and font names compare
// exactly with the form's strings.
QString text(const char16_t* chars)
{
    return QString::fromUtf16(chars);
}

using tamsel::test::PaintCounter;

class CalendarWindow : public ::testing::Test {
protected:
    // The form is already built as a member by this point, but the clock is set before any
    // Form_Load call, so "today" is 2017-04-12 in every test. The message sink replaces real
    // dialogs, which lets rejected input be checked without blocking the test.
    void SetUp() override
    {
        fakes.clock.set(QDateTime(QDate(2017, 4, 12), QTime(13, 5, 9)));
        form.setMessageBox([this](const QString& m) { messages << m; });
    }

    // Loads, shows and lets the font list fill.
    void load()
    {
        // Form_Load runs before show. The exposure wait makes the geometry and screen valid, and
        // the font wait makes the Combo1 count checks see the complete list.
        form.Form_Load();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(tamsel::test::waitFor([this] { return form.fontsListed(); }));
    }

    // Placement checks compare against this rectangle, mostly its top-right corner.
    QRect screenArea() const { return form.screen()->geometry(); }

    // Cells are indexed from zero by day of the month, so day 20 is cells[19]. The point is used
    // for clicks on picMain.
    QPoint cellCentre(int day) const
    {
        return form.monthLayout().cells.at(std::size_t(day - 1)).rect.center().toPoint();
    }

    // Coordinates are relative to the whole form, not picMain, so the roll-up tests probe the
    // form's own edges.
    void moveTo(QPoint at) { QTest::mouseMove(&form, at); }

    FakeServices fakes;
    FakeCalendarHost host;
    // Declared after fakes and host, so both are constructed before the form and destroyed after
    // it.
    frmMain form{host};
    QStringList messages;
};

// One load must produce exactly one contest close and one roll-forward check. It must also give a
// 宋体 12 grid font with a bold 15-point heading, and a font combo that is full and enabled but
// stays hidden until the panel opens.
TEST_F(CalendarWindow, LoadsOnTodayAtTheTopRight)
{
    load();
    EXPECT_EQ(form.heading(), text(u"2017年4月12日 星期三  丁酉(鸡) 三月十六"));
    EXPECT_EQ(form.windowTitle(), text(u"万年历"));
    EXPECT_EQ(form.geometry().topRight(), screenArea().topRight());
    EXPECT_EQ(form.size(), QSize(491, 396));
    EXPECT_EQ(host.contestCloses, 1);
    EXPECT_EQ(host.rollForwardChecks, 1);
    EXPECT_EQ(form.Text1->text(), QStringLiteral("12"));
    EXPECT_EQ(form.gridFont().family(), text(u"宋体"));
    EXPECT_EQ(form.gridFont().pointSize(), 12);
    EXPECT_EQ(form.headingFont().pointSize(), 15);
    EXPECT_TRUE(form.headingFont().bold());
    EXPECT_EQ(form.Combo1->currentText(), text(u"宋体"));
    EXPECT_TRUE(form.Combo1->isEnabled());
    EXPECT_EQ(form.Combo1->count(), fakes.fonts.names.size());
    EXPECT_TRUE(form.Combo1->isHidden());
    EXPECT_GT(host.placements, 0);
}

TEST_F(CalendarWindow, KeysOnTheGridChangeTheHeading)
{
    load();
    // Starting from the 12th: Right gives the 13th, Down adds a week to give the 20th, PageUp
    // jumps to the first of the previous month, and Left from 1 March lands on 28 February because
    // 2017 is not a leap year.
    QTest::keyClick(form.picMain, Qt::Key_Right);
    EXPECT_EQ(form.heading(), text(u"2017年4月13日 星期四  丁酉(鸡) 三月十七"));
    QTest::keyClick(form.picMain, Qt::Key_Down);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 20}));
    QTest::keyClick(form.picMain, Qt::Key_PageUp);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 3, 1}));
    QTest::keyClick(form.picMain, Qt::Key_Left);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 2, 28}));
    QTest::keyClick(form.picMain, Qt::Key_1, Qt::ShiftModifier); // "!" is not page up
    EXPECT_EQ(form.shown(), (ShownDay{2017, 2, 28}));
}

TEST_F(CalendarWindow, ToolbarClicksMoveByMonthAndYear)
{
    load();
    // Month and year steps land on day 1. Label3 followed by Label4 takes 2018-05-01 back to
    // 2017-04-01, so together they step back one year and one month.
    QTest::mouseClick(form.Label5, Qt::LeftButton);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 5, 1}));
    QTest::mouseClick(form.Label6, Qt::LeftButton);
    EXPECT_EQ(form.shown(), (ShownDay{2018, 5, 1}));
    QTest::mouseClick(form.Label3, Qt::LeftButton);
    QTest::mouseClick(form.Label4, Qt::LeftButton);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 1}));
    EXPECT_EQ(form.heading(), text(u"2017年4月1日 星期六  丁酉(鸡) 三月初五"));
    // Between the labels the strip itself answers by position (660 twips).
    QTest::mousePress(form.picToolbar, Qt::LeftButton, {}, QPoint(44, 5));
    EXPECT_EQ(form.shown(), (ShownDay{2017, 3, 1}));
}

TEST_F(CalendarWindow, ClickOnACellSelectsItsDay)
{
    load();
    QTest::mouseClick(form.picMain, Qt::LeftButton, {}, cellCentre(20));
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 20}));
    EXPECT_EQ(form.heading(), text(u"2017年4月20日 星期四  丁酉(鸡) 三月廿四"));
    // The selected day's cell is the one drawn bold.
    EXPECT_TRUE(form.monthLayout().cells.at(19).bold);
}

TEST_F(CalendarWindow, ClickOnTheWeekHeaderNeitherSelectsNorMoves)
{
    load();
    const QPoint placed = form.pos();
    // Three pixels above gridTop, in the column of day 5, is the week header row.
    const QPoint header(cellCentre(5).x(), int(form.gridTop()) - 3);
    QTest::mousePress(form.picMain, Qt::LeftButton, {}, header);
    QTest::mouseMove(form.picMain, header + QPoint(30, 30));
    QTest::mouseRelease(form.picMain, Qt::LeftButton, {}, header + QPoint(30, 30));
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 12}));
    // An unchanged position shows that the press-drag-release was not taken as a window drag.
    EXPECT_EQ(form.pos(), placed);
}

TEST_F(CalendarWindow, PointerAtTheEdgeRollsUpAndInsideUnrolls)
{
    load();
    // PageUp first moves the shown day away from today, so the roll-up can be seen resetting it.
    QTest::keyClick(form.picMain, Qt::Key_PageUp);
    for (const QPoint inside : {QPoint(240, 200), QPoint(4, 200), QPoint(480, 30), QPoint(240, 385)})
        moveTo(inside);
    EXPECT_EQ(form.height(), 396);

    // Only the point one pixel from the left edge rolls the window up; the four inside points
    // before it leave the full height.
    moveTo(QPoint(1, 200));
    EXPECT_TRUE(form.rolledUp());
    EXPECT_EQ(form.height(), kRolledUpHeight);
    EXPECT_FALSE(host.companionShown);
    EXPECT_TRUE(form.picMain->isHidden());
    EXPECT_TRUE(form.picToolbar->isHidden());
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 12})); // back to today

    // While rolled up, the host's companion is hidden; unrolling shows it again and triggers at
    // least one tray check.
    moveTo(QPoint(240, 30));
    EXPECT_EQ(form.height(), 396);
    EXPECT_TRUE(host.companionShown);
    EXPECT_FALSE(form.picMain->isHidden());
    EXPECT_FALSE(form.Label2->isHidden());
    EXPECT_GT(host.trayChecks, 0);
}

TEST_F(CalendarWindow, EnlargeThenRestoreComesBackToTheTopRight)
{
    load();
    QTest::mouseClick(form.Label2, Qt::LeftButton);
    EXPECT_TRUE(form.enlarged());
    EXPECT_EQ(form.Label2->text(), text(u"↙"));
    EXPECT_EQ(form.geometry(), enlargedGeometry(screenArea()));
    EXPECT_EQ(form.geometry().center(), screenArea().center());
    // The grid keeps a 14-unit margin divided by the horizontal scale, rounded to whole pixels.
    EXPECT_EQ(form.picMain->width(), form.width() - qRound(14 / form.scale().x));

    moveTo(QPoint(1, 100)); // the enlarged window never rolls up
    EXPECT_FALSE(form.rolledUp());

    QTest::mouseClick(form.Label2, Qt::LeftButton);
    EXPECT_FALSE(form.enlarged());
    EXPECT_EQ(form.Label2->text(), text(u"↗"));
    EXPECT_EQ(form.size(), QSize(491, 396));
    EXPECT_EQ(form.geometry().topRight(), screenArea().topRight());
    // Restoring resets the scale to a default SurfaceScale, not just the size.
    EXPECT_EQ(form.scale(), SurfaceScale());
}

TEST_F(CalendarWindow, ShownAsFrontWindowComesBackNormalAtTheTopRight)
{
    load();
    QTest::mouseClick(form.Label2, Qt::LeftButton);
    ASSERT_TRUE(form.enlarged());
    const int placedBefore = host.placements;
    // Bringing the window to the front also leaves enlarged mode and repeats the top-right
    // placement, which is why the host's placement count rises.
    form.showAsFrontWindow();
    EXPECT_FALSE(form.enlarged());
    EXPECT_EQ(form.Label2->text(), text(u"↗"));
    EXPECT_EQ(form.geometry(), topRightGeometry(screenArea(), QSize(491, 396)));
    EXPECT_GT(host.placements, placedBefore);

    moveTo(QPoint(1, 100));
    ASSERT_TRUE(form.rolledUp());
    // A rolled-up window is unrolled to full height by the same call.
    form.showAsFrontWindow();
    EXPECT_EQ(form.height(), 396);
    EXPECT_FALSE(form.picMain->isHidden());
}

TEST_F(CalendarWindow, NewDeskSettingsReachTheFontsAndHeading)
{
    load();
    host.settings.calendarFontName = text(u"黑体");
    host.settings.calendarFontSize = 14;
    host.settings.textColour = QStringLiteral("32768"); // green
    // applyDeskSettings reads host.settings again; the new size appears in Text1 and the face is
    // selected in Combo1.
    form.applyDeskSettings();
    EXPECT_EQ(form.gridFont().family(), text(u"黑体"));
    EXPECT_EQ(form.gridFont().pointSize(), 14);
    EXPECT_EQ(form.Text1->text(), QStringLiteral("14"));
    EXPECT_EQ(form.Combo1->currentText(), text(u"黑体"));
    EXPECT_EQ(form.headingFont().family(), text(u"黑体")); // opacity 70 keeps 黑体 15
    EXPECT_EQ(form.headingFont().pointSize(), 15);
}

TEST_F(CalendarWindow, NothingRepaintsWhileNothingChanges)
{
    load();
    // The first settle lets start-up paints finish, so only repaints during the second, quiet
    // interval are counted.
    tamsel::test::settle(100);
    PaintCounter counter;
    form.installEventFilter(&counter);
    form.picMain->installEventFilter(&counter);
    tamsel::test::settle(300);
    EXPECT_EQ(counter.paints, 0);
}

TEST_F(CalendarWindow, CycleMarksUnderlayTheirCells)
{
    // The cycle runs 26–30 April, so day 28 falls inside it.
    host.cycle = tamsel::test::sampleCycle("2017-04-26", "2017-04-30");
    load();
    const QImage& grid = form.picMain->picture();
    const auto corner = [&](int day) {
        const QRectF r = form.monthLayout().cells.at(std::size_t(day - 1)).rect;
        // Samples three pixels inside each cell's bottom-right corner, away from the day text.
        return grid.pixelColor(QPoint(int(r.right()) - 3, int(r.bottom()) - 3));
    };
    // Day 12, day 10 and day 28 each get a different opaque underlay colour in the grid picture.
    EXPECT_EQ(corner(12), QColor(128, 255, 128));
    EXPECT_EQ(corner(10), QColor(255, 255, 128));
    EXPECT_EQ(corner(28), QColor(255, 192, 192));
    EXPECT_EQ(corner(21).alpha(), 0); // unmarked cells stay see-through
}

// --- the font panel ----------------------------------------------------------

struct PanelCase {
    // Text typed into Text1 before the panel is closed.
    const char* box;
    // Whether that size is expected to be applied.
    bool accepted;
};

class FontPanel : public CalendarWindow, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(FontPanel, AppliesOnlySizesNineToThirtyNine)
{
    load();
    // The first Label7 click opens the panel and turns the tooltip into OK; the second applies the
    // values and closes it.
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    ASSERT_FALSE(form.Combo1->isHidden());
    ASSERT_FALSE(form.Text1->isHidden());
    EXPECT_EQ(form.Label7->toolTip(), QStringLiteral("OK"));

    form.Text1->setText(QString::fromLatin1(GetParam().box));
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    EXPECT_TRUE(form.Combo1->isHidden());
    EXPECT_EQ(form.Label7->toolTip(), text(u"字体"));
    const int asked = QString::fromLatin1(GetParam().box).toInt();
    if (GetParam().accepted) {
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(form.gridFont().pointSize(), asked);
        EXPECT_FLOAT_EQ(host.settings.calendarFontSize, float(asked));
    } else {
        EXPECT_EQ(messages, QStringList{text(u"字体大小范围8-40")});
        // A rejected size resets the box to 11 and stores 11, while the grid keeps drawing at 12.
        EXPECT_EQ(form.Text1->text(), QStringLiteral("11"));
        EXPECT_EQ(form.gridFont().pointSize(), 12);
        EXPECT_FLOAT_EQ(host.settings.calendarFontSize, 11);
    }
    EXPECT_EQ(host.settings.calendarFontName, text(u"宋体"));
}

INSTANTIATE_TEST_SUITE_P(Table, FontPanel, ::testing::Values(
    PanelCase{"8", false}, PanelCase{"9", true}, PanelCase{"39", true}, PanelCase{"40", false}));

TEST_F(CalendarWindow, SizeBoxTakesDigitsOnly)
{
    load();
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    form.Text1->clear();
    form.Text1->setFocus();
    // Only the digits survive, so "a1-b.4" becomes "14".
    QTest::keyClicks(form.Text1, QStringLiteral("a1-b.4"));
    EXPECT_EQ(form.Text1->text(), QStringLiteral("14"));
    QTest::keyClick(form.Text1, Qt::Key_Backspace);
    EXPECT_EQ(form.Text1->text(), QStringLiteral("14"));
}

TEST_F(CalendarWindow, ChoosingAFaceRedrawsTheGridInIt)
{
    load();
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    const int index = form.Combo1->findText(text(u"黑体"));
    ASSERT_GE(index, 0);
    form.Combo1->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the test emits it by hand as a user choice
    // would.
    emit form.Combo1->activated(index);
    EXPECT_EQ(form.gridFont().family(), text(u"黑体"));
    // The face reaches the grid at once, but it is stored only when the panel closes; the size
    // stays 12.
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    EXPECT_EQ(host.settings.calendarFontName, text(u"黑体"));
    EXPECT_FLOAT_EQ(host.settings.calendarFontSize, 12);
}

TEST_F(CalendarWindow, HeadingTakesTheCalendarFontAtFullOpacity)
{
    host.settings.opacity = QStringLiteral("100");
    host.settings.calendarFontName = text(u"黑体");
    host.settings.textColour = QStringLiteral("255");
    // Full opacity together with a host picture makes the heading use the calendar face.
    host.picture = QPixmap(40, 40);
    load();
    EXPECT_EQ(form.headingFont().family(), text(u"黑体"));
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    form.Text1->setText(QStringLiteral("20"));
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    // With a size of 20 applied through the panel, the heading becomes 24 points.
    EXPECT_EQ(form.headingFont().pointSize(), 24);
}

// --- stored values a user may have edited -------------------------------------

TEST_F(CalendarWindow, AFaceThatIsNotInstalledIsKeptAsWritten)
{
    host.settings.calendarFontName = QStringLiteral("No Such Face");
    load();
    // An index of -1 means no combo entry matches, yet the grid still asks for the stored face by
    // name.
    EXPECT_EQ(form.Combo1->currentIndex(), -1);
    EXPECT_EQ(form.gridFont().family(), QStringLiteral("No Such Face"));
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    QTest::mouseClick(form.Label7, Qt::LeftButton);
    EXPECT_EQ(host.settings.calendarFontName, QStringLiteral("No Such Face"));
}

class UndrawableSize : public CalendarWindow, public ::testing::WithParamInterface<float> {};

TEST_P(UndrawableSize, DrawsAtTwelveAndLeavesTheStoredValue)
{
    host.settings.calendarFontSize = GetParam();
    load();
    EXPECT_EQ(form.gridFont().pointSize(), 12);
    // An unusable stored size falls back to 12 for drawing without asking the host for a font
    // choice.
    EXPECT_EQ(host.fontChoices, 0);
    const float stored = host.settings.calendarFontSize;
    // NaN never equals itself, so the NaN case is checked with isnan.
    EXPECT_TRUE(stored == GetParam() || (std::isnan(stored) && std::isnan(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Table, UndrawableSize,
                         ::testing::Values(0.0f, -5.0f, 1e30f, std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity()));

// --- the font list fills from the event loop ---------------------------------

class ManyFonts : public CalendarWindow {
protected:
    void SetUp() override
    {
        // Runs the base SetUp first so the clock and message sink are in place before the font
        // list grows.
        CalendarWindow::SetUp();
        // 3000 extra faces are enough that the list cannot fill in a single event-loop turn.
        for (int i = 0; i < 3000; ++i)
            fakes.fonts.names << QStringLiteral("Face %1").arg(i);
    }
};

TEST_F(ManyFonts, FillingDoesNotHoldTheWindow)
{
    // The window is not shown and no events are processed, so the list is still partial and the
    // combo disabled.
    form.Form_Load();
    EXPECT_FALSE(form.fontsListed());
    EXPECT_FALSE(form.Combo1->isEnabled());
    EXPECT_LT(form.Combo1->count(), fakes.fonts.names.size());
    // The window answers while the list fills.
    QTest::keyClick(form.picMain, Qt::Key_Right);
    EXPECT_EQ(form.shown(), (ShownDay{2017, 4, 13}));
    ASSERT_TRUE(tamsel::test::waitFor([this] { return form.fontsListed(); }));
    EXPECT_EQ(form.Combo1->count(), fakes.fonts.names.size());
    EXPECT_EQ(form.Combo1->currentText(), text(u"宋体"));
}

TEST_F(ManyFonts, CloseDuringTheFillingEndsItCleanly)
{
    form.Form_Load();
    form.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.fontsListed());
    // Closing ends the filling: fontsListed turns true and the count stays frozen even after
    // further event processing.
    form.close();
    EXPECT_TRUE(form.fontsListed());
    const int partial = form.Combo1->count();
    tamsel::test::settle(200);
    EXPECT_EQ(form.Combo1->count(), partial);
    EXPECT_LT(partial, fakes.fonts.names.size());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
