/*
 * Navigation and geometry rules for the calendar window. They map a clock date into the shown
 * years, turn toolbar presses and grid keys into a new shown day, hit-test the month grid and
 * check font sizes. They also work out the enlarged, top-right and per-control geometry. Each
 * function takes its inputs by value or const reference and returns a fresh value, so the window
 * keeps the ShownDay and passes it back in after every step. Month steps stop at kFirstShownYear
 * and kLastShownYear instead of leaving the range.
 */
#include "desk/calendar/calendarnav.h"

#include "common/text/numbers.h"
#include "desk/calendar/monthview.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace tamsel {
namespace {

// Larger sizes are taken for a damaged settings file rather than a choice.
constexpr double kLargestDrawableSize = 500;

// Steps back one month and wraps January to December of the year before. In the first shown year
// the year stays put, so January 1901 becomes December 1901. The day is left as it was; callers
// set it.
ShownDay previousMonth(ShownDay s)
{
    if (--s.month < 1) {
        s.month = 12;
        if (--s.year < kFirstShownYear)
            s.year = kFirstShownYear;
    }
    return s;
}

// Steps forward one month and wraps December to January of the next year. In the last shown year
// the year stays put, so December 2049 becomes January 2049.
ShownDay nextMonth(ShownDay s)
{
    if (++s.month > 12) {
        s.month = 1;
        if (++s.year > kLastShownYear)
            s.year = kLastShownYear;
    }
    return s;
}

// Rounds through text::roundHalfEven; hitGrid uses it for cell sizes and pointer offsets.
qint64 nearest(double v)
{
    return text::roundHalfEven(v);
}

} // namespace

// An invalid date opens on 1 January 1901. A valid date outside the range is clamped to the nearer
// end, so 3 March 2060 gives 31 December 2049.
ShownDay shownDayFor(QDate today)
{
    const QDate first(kFirstShownYear, 1, 1);
    const QDate last(kLastShownYear, 12, 31);
    const QDate day = !today.isValid() ? first : std::clamp(today, first, last);
    return {day.year(), day.month(), day.day()};
}

// The ranges share endpoints and leave no gaps, so each x gives at least one action; a NaN x fails
// every test and gives none. x = 336 passes the first two tests and yields PreviousYear then
// PreviousMonth, while x = 675 yields only NextMonth.
std::vector<ToolbarAction> toolbarActionsAt(double x)
{
    std::vector<ToolbarAction> actions;
    if (x <= 336)
        actions.push_back(ToolbarAction::PreviousYear);
    if (x >= 336 && x < 675)
        actions.push_back(ToolbarAction::PreviousMonth);
    if (x >= 675 && x < 1020)
        actions.push_back(ToolbarAction::NextMonth);
    if (x >= 1020 && x < 1425)
        actions.push_back(ToolbarAction::NextYear);
    if (x >= 1425)
        actions.push_back(ToolbarAction::FontPanel);
    return actions;
}

// Every navigation resets the day to 1, so leaving 31 March lands on day 1. At a year limit the
// year stays unchanged, but the day still becomes 1.
ShownDay applyToolbarAction(ShownDay s, ToolbarAction action)
{
    switch (action) {
    case ToolbarAction::PreviousYear:
        s.day = 1;
        if (s.year != kFirstShownYear)
            --s.year;
        return s;
    case ToolbarAction::PreviousMonth:
        s.day = 1;
        return previousMonth(s);
    case ToolbarAction::NextMonth:
        s.day = 1;
        return nextMonth(s);
    case ToolbarAction::NextYear:
        s.day = 1;
        if (s.year != kLastShownYear)
            ++s.year;
        return s;
    case ToolbarAction::FontPanel:
        return s;
    }
    return s;
}

// A step past the last day goes to the 1st of the next month, and a step before day 1 goes to the
// last day of the previous month, whatever the step's size. Example: 28 February 2023 with Down
// gives day 35, which is more than 28, so the result is 1 March 2023. Codes not listed, 0
// included, return the day unchanged.
ShownDay applyGridKey(ShownDay s, int key)
{
    switch (key) {
    case kKeyRight:
        s.day += 1;
        break;
    case kKeyDown:
        s.day += 7;
        break;
    case kKeyLeft:
        s.day -= 1;
        break;
    case kKeyUp:
        s.day -= 7;
        break;
    case kKeyPageUp:
        s.day = 1;
        return previousMonth(s);
    default:
        return s;
    }
    if (s.day > daysInMonth(s.year, s.month)) {
        s = nextMonth(s);
        s.day = 1;
    } else if (s.day < 1) {
        s = previousMonth(s);
        s.day = daysInMonth(s.year, s.month);
    }
    return s;
}

// The header takes everything above h + 6 pixels. Columns start on Sunday: dayOfWeek() runs from 1
// for Monday to 7 for Sunday, so % 7 gives day 1's offset. Example: a month that starts on a
// Wednesday has lead 3, so column 3 of row 0 gives d = 3 + 0 + 1 - 3 = 1. Zero cell sizes after
// rounding, and cells before day 1 or past the month's end, give no day.
GridHit hitGrid(const ShownDay& shown, double x, double y, double h, double cellWidth, double cellHeight)
{
    GridHit hit;
    if (y < h + 6) {
        hit.onHeader = true;
        return hit;
    }
    const qint64 width = nearest(cellWidth);
    const qint64 height = nearest(cellHeight);
    const QDate first(shown.year, shown.month, 1);
    if (width <= 0 || height <= 0 || !first.isValid())
        return hit;
    const int lead = first.dayOfWeek() % 7;
    // A press on the last pixels of a row stays in that row's Saturday.
    const qint64 column = std::min<qint64>(nearest(x + 1) / width, 6);
    // Rows are not capped, so a press below the last week gives a d past the month and no day.
    const qint64 row = nearest(y - (h + 6)) / height;
    const qint64 d = column + 7 * row + 1 - lead;
    if (d >= 1 && d <= daysInMonth(shown.year, shown.month))
        hit.day = int(d);
    return hit;
}

// Only the text's leading number counts, and both bounds are exclusive: 8 and 40 are refused,
// while 8.5 and 39 are taken.
FontSizeAnswer checkFontSize(QStringView boxText)
{
    const double v = text::leadingNumber(boxText);
    if (v > 8 && v < 40)
        return {true, v};
    return {false, 0};
}

double drawableFontSize(double stored)
{
    // NaN, infinities, zero, negatives and anything above kLargestDrawableSize all fall back to
    // 12.
    return std::isfinite(stored) && stored > 0 && stored <= kLargestDrawableSize ? stored : 12.0;
}

// Inside needs more than 3 units of clearance on every side, and Edge needs less than 3 on some
// side. Example: in a 100-unit-wide window, x = 3 at mid-height passes neither test and is
// Neither.
PointerZone pointerZone(double x, double y, double w, double h)
{
    if (x > 3 && x < w - 3 && y > 3 && y < h - 3)
        return PointerZone::Inside;
    if (x < 3 || x > w - 3 || y < 3 || y > h - 3)
        return PointerZone::Edge;
    return PointerZone::Neither;
}

// Example: a 1920 x 1080 area gives 1632 x 918, placed 144 and 81 pixels in from its left and top.
QRect enlargedGeometry(const QRect& screen)
{
    const int w = int(std::lround(screen.width() / 20.0 * 17));
    const int h = int(std::lround(screen.height() / 20.0 * 17));
    return {screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2, w, h};
}

SurfaceScale enlargedScale(const QRect& screen, const QSize& enlarged)
{
    const SurfaceScale normal;
    // An empty enlarged size keeps the design scale rather than dividing by zero.
    if (enlarged.isEmpty())
        return normal;
    // The scale spans the whole screen's width and height in design units.
    return {screen.width() * normal.x / enlarged.width(), screen.height() * normal.y / enlarged.height()};
}

QRect topRightGeometry(const QRect& screen, const QSize& size)
{
    // The window sits flush with the area's right edge and top. A size wider than the area puts
    // its left edge past the area's left edge.
    return {screen.x() + screen.width() - size.width(), screen.y(), size.width(), size.height()};
}

WindowLayout layoutWindow(const QSize& window, const SurfaceScale& scale)
{
    // Control sizes are fixed in pixels; the rules place them in units.
    const double scaleW = window.width() * scale.x;
    // scaleW and scaleH are the window's size in units. Positions are worked out in units, and px
    // and pxY turn them back into pixels. Example: at 491 pixels with the design scale, the
    // combo's left is 479.182 - 102.47 - 7.99 = 368.72 units, which is pixel 378.
    const double scaleH = window.height() * scale.y;
    const auto px = [&](double units) { return int(std::lround(units / scale.x)); };
    const auto pxY = [&](double units) { return int(std::lround(units / scale.y)); };
    WindowLayout l;
    const QSize comboSize(105, 22);
    const QSize textSize(25, 21);
    const QSize toolbarSize(118, 20);
    const QSize enlargeLabelSize(14, 14);
    const int controlTop = 56; // 840 twips
    const int gridTop = 80; // 1200 twips

    // The combo sits a sixtieth of the width in from the right. The size box sits 5 units to the
    // left of the combo, and the toolbar sits 220 units further left than its own width.
    const double comboLeft = scaleW - comboSize.width() * scale.x - scaleW / 60;
    l.fontCombo = QRect(QPoint(px(comboLeft), controlTop), comboSize);
    l.toolbar = QRect(QPoint(px(comboLeft - toolbarSize.width() * scale.x - 220), controlTop), toolbarSize);
    l.fontSizeBox = QRect(QPoint(px(comboLeft - textSize.width() * scale.x - 5), controlTop), textSize);
    // The grid's width and height are floored at 0 for windows too small to hold it.
    l.grid = QRect(px(6), gridTop, std::max(0, px(scaleW - 14)), std::max(0, pxY(scaleH - gridTop * scale.y - 8)));
    l.enlargeLabel = QRect(QPoint(px(scaleW - enlargeLabelSize.width() * scale.x - 10), pxY(8)), enlargeLabelSize);
    l.heading = QPoint(32, 24); // 480, 360 twips
    l.reminderTop = pxY(8);
    return l;
}

} // namespace tamsel
