#include "desk/calendar/monthview.h"

#include "common/text/numbers.h"
#include "desk/calendar/clsdate.h"
#include "desk/cycle/cycledata.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tamsel {
namespace {

// Longer than any cycle anyone keeps; keeps the day arithmetic small.
constexpr double kLongestCycle = 1e9;

// The remainder of truncating division: it takes the sign of a.
qint64 truncMod(qint64 a, qint64 b)
{
    return a % b;
}

std::optional<qint64> wholeCycleLength(const CycleData& cycle)
{
    const double c = text::leadingNumber(cycle.cycleLength);
    if (!(c >= 1) || c != std::floor(c))
        return std::nullopt;
    return qint64(std::min(c, kLongestCycle));
}

const QStringView kLunarMonthNames[] = {u"一月", u"二月", u"三月", u"四月",   u"五月",   u"六月",
                                        u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

QString lunarMonthName(int month)
{
    return month >= 1 && month <= 12 ? kLunarMonthNames[month - 1].toString() : QString();
}

} // namespace

int GetMonthDayCount(int year, int month)
{
    switch (month) {
    case 2:
        return year % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return month >= 1 && month <= 12 ? 31 : 0;
    }
}

CycleMark cycleMark(const CycleData& cycle, QDate t)
{
    if (cycle.alertEnabled != 1 || !t.isValid() || !cycle.rangeStart.isValid() || !cycle.rangeEnd.isValid())
        return CycleMark::None;
    const std::optional<qint64> length = wholeCycleLength(cycle);
    if (!length)
        return CycleMark::None;
    const qint64 c = *length;
    const double d = text::leadingNumber(cycle.duration);
    const QDate s = cycle.rangeStart;
    // Whole days from a to b.
    const auto days = [](QDate a, QDate b) { return a.daysTo(b); };
    const auto within = [](qint64 r, double from, double to) { return r >= from && r <= to; };

    CycleMark mark = CycleMark::None;
    if (within(truncMod(days(s, t), c), 0, d - 1) || within(truncMod(days(t, cycle.rangeEnd), c), 0, d - 1))
        mark = CycleMark::Period;
    if (within(truncMod(days(s.addDays(-19), t), c), 0, 9) || within(truncMod(days(t, s.addDays(-10)), c), 0, 9))
        mark = CycleMark::OvulationWindow;
    if (truncMod(days(t, s.addDays(-14)), c) == 0 || truncMod(days(s.addDays(-14 + c), t), c) == 0)
        mark = CycleMark::OvulationDay;
    return mark;
}

MonthLayout layoutMonth(const MonthRequest& r)
{
    MonthLayout out;
    const double h = r.headerTextHeight;
    out.cellWidth = r.grid.width() / 7;
    out.cellHeight = (r.grid.height() - h - 4) / 6;
    out.gridTop = h + 6;
    const int base = int(text::roundHalfEven(r.fontSize));
    out.numberSize = base + 6;
    // A size Qt can draw even for the smallest grid fonts.
    out.smallSize = std::max(1, base - 2);

    for (int v = 0; v < 7; ++v) {
        clsDate weekday;
        weekday.sInitDate(2017, 1, 1 + v); // a Sunday
        out.weekHeader[std::size_t(v)] = {weekday.sWeekDayStr(), {v * out.cellWidth + 3, 3}};
    }

    const QDate first(r.year, r.month, 1);
    if (!first.isValid())
        return out;
    const int n = first.daysInMonth();
    const int lead = first.dayOfWeek() % 7; // Sunday = 0
    clsDate cal;
    out.cells.reserve(std::size_t(n));
    for (int d = 1; d <= n; ++d) {
        DayCell cell;
        const int k = lead - 1 + d;
        cell.day = d;
        cell.column = k % 7;
        cell.row = k / 7;
        const double x = double(text::roundHalfEven(cell.column * out.cellWidth + 1));
        const double y = double(text::roundHalfEven(cell.row * out.cellHeight + out.gridTop));
        cell.rect = QRectF(x, y, out.cellWidth, out.cellHeight);
        cell.bold = d == r.selectedDay;
        const QDate date(r.year, r.month, d);
        if (r.cycle)
            cell.mark = cycleMark(*r.cycle, date);

        cell.colour = cell.column == 0 ? CellColour::Red : cell.column == 6 ? CellColour::Green : CellColour::Black;
        if (date == r.today)
            cell.colour = CellColour::Blue;
        cal.sInitDate(r.year, r.month, d);
        if (cal.sHolidayRecess())
            cell.colour = CellColour::Red;

        cell.number = {QString::number(d), {x + 4, y + 4}};
        cell.lunar = {QStringLiteral(" ") + clsDate::CDayStr(cal.lDay()), {x + r.grid.width() / 16, y + 13}};
        double lineY = y + r.grid.height() / 10;
        for (const QString& note : {cal.sHoliday(), cal.lHoliday(), cal.lSolarTerm()}) {
            if (note.isEmpty())
                continue;
            cell.notes.push_back({note, {x + 4, lineY}});
            lineY += r.smallLineHeight;
        }
        out.cells.push_back(std::move(cell));
    }
    return out;
}

int fittedFontSize(double requested, QSizeF grid, const std::function<GridTextExtent(int)>& measure)
{
    int size = std::max(1, int(text::roundHalfEven(requested)));
    for (; size > 1; --size) {
        const GridTextExtent e = measure(size);
        const double cellWidth = grid.width() / 7;
        const double cellHeight = (grid.height() - e.headerHeight - 4) / 6;
        // The header starts 3 in; the number 4 down from the cell's top.
        if (e.headerWidth + 3 <= cellWidth && e.numberHeight + 4 <= cellHeight)
            break;
    }
    return size;
}

QString headingText(int year, int month, int day)
{
    clsDate cal;
    cal.sInitDate(year, month, day);
    return QString::number(year) + u'年' + QString::number(month) + u'月' + QString::number(day)
           + QStringLiteral("日 ") + cal.sWeekDayStr() + QStringLiteral("  ") + clsDate::GanZhi(year) + u'('
           + clsDate::YearAttribute(year) + QStringLiteral(") ") + lunarMonthName(cal.lMonth())
           + clsDate::CDayStr(cal.lDay());
}

} // namespace tamsel
