#include "desk/calendar/monthview.h"

#include "common/text/numbers.h"
#include "desk/calendar/lunisolardate.h"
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

// A cycle of one day (the reminder reads a stored 0 or less as 1) would mark
// every day; only two days or more make a cycle.
std::optional<qint64> wholeCycleLength(const CycleData& cycle)
{
    const double c = text::leadingNumber(cycle.cycleLength);
    if (!(c >= 2) || c != std::floor(c))
        return std::nullopt;
    return qint64(std::min(c, kLongestCycle));
}

const QStringView kLunarMonthNames[] = {u"一月", u"二月", u"三月", u"四月",   u"五月",   u"六月",
                                        u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

QString lunarMonthName(int month)
{
    return month >= 1 && month <= 12 ? kLunarMonthNames[month - 1].toString() : QString();
}

// Every character a square of its size in pixels, on the top of its line.
QRectF squareInk(const QString& text, int points, bool)
{
    const double px = points * 4.0 / 3.0;
    return {0, 0, px * double(text.size()), px};
}

// One line for small texts inside a cell: its ink band and how far it is filled.
struct TextLine {
    double left = 0;
    double right = 0;
    double inkTop = 0;
    double cursor = 0; // where the next text's ink may start
    bool beside = false; // beside the day number rather than below it
};

// Where a cell's small texts go at one size.
struct SmallTextFlow {
    std::optional<PlacedText> lunar;
    std::vector<PlacedText> notes; // in their order
    int hidden = 0; // notes that found no room
    bool cut = false; // some note is cut at its end
};

// The lines beside the number come first, then the full-width lines below
// it. Each text takes the first line with room for the whole of it; a note
// no line can hold whole takes the rest of the first line with room for a
// character and the ellipsis.
SmallTextFlow flowSmallTexts(const TextInk& ink, int size, bool bold, const QRectF& room, const QRectF& numberInk,
                             const QString& lunar, const std::vector<QString>& notes)
{
    SmallTextFlow flow;
    // A line's ink: characters that reach high and low.
    const QRectF glyph = ink(QStringLiteral("国节夕"), size, bold);
    const double lineHeight = glyph.height();
    if (lineHeight <= 0) {
        flow.hidden = int(notes.size());
        return flow;
    }
    const double charWidth = glyph.width() / 3;
    const double gap = std::max(1.0, charWidth / 3);
    // Lines may touch: the measured ink holds the smoothing around glyphs.
    const double step = lineHeight;
    std::vector<TextLine> lines;
    const double besideLeft = numberInk.right() + gap;
    const double besideHeight = numberInk.bottom() - room.top();
    const int besideLines = besideLeft < room.right() && besideHeight >= lineHeight
                                ? int(std::floor((besideHeight - lineHeight) / step)) + 1
                                : 0;
    for (int i = 0; i < besideLines; ++i) {
        const double top = numberInk.bottom() - lineHeight - (besideLines - 1 - i) * step;
        lines.push_back({besideLeft, room.right(), top, besideLeft, true});
    }
    // Below the number the lines start where it does.
    const double left = std::clamp(numberInk.left(), room.left(), room.left() + 4);
    for (double top = std::max(numberInk.bottom(), room.top()); top + lineHeight <= room.bottom(); top += step)
        lines.push_back({left, room.right(), top, left, false});

    struct Spot {
        std::size_t line;
        double inkLeft;
    };
    const auto take = [&](const QString& text, bool whole) -> std::optional<Spot> {
        const QRectF t = ink(text, size, bold);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            TextLine& line = lines[i];
            if (whole ? line.cursor + t.width() > line.right : line.right - line.cursor < 2 * charWidth)
                continue;
            // Some characters reach further down than the line's model one.
            if (line.inkTop - glyph.top() + t.bottom() > (line.beside ? numberInk.bottom() : room.bottom()))
                continue;
            const Spot spot{i, line.cursor};
            line.cursor = whole ? line.cursor + t.width() + gap : line.right;
            return spot;
        }
        return std::nullopt;
    };

    const std::optional<Spot> lunarSpot = take(lunar, true);
    std::vector<std::optional<Spot>> noteSpots(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i)
        noteSpots[i] = take(notes[i], true);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (noteSpots[i])
            continue;
        noteSpots[i] = take(notes[i], false);
        flow.cut = flow.cut || noteSpots[i].has_value();
        flow.hidden += !noteSpots[i];
    }

    // Lines beside the number that stay empty leave the used ones at its foot.
    int besideUsed = 0;
    for (const TextLine& line : lines)
        besideUsed += line.beside && line.cursor > line.left;
    const double drop = (besideLines - besideUsed) * step;
    const auto placed = [&](const QString& text, const Spot& spot) {
        const TextLine& line = lines[spot.line];
        const double top = line.inkTop + (line.beside ? drop : 0);
        return PlacedText{text, {spot.inkLeft - ink(text, size, bold).left(), top - glyph.top()}};
    };
    if (lunarSpot)
        flow.lunar = placed(lunar, *lunarSpot);
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (noteSpots[i])
            flow.notes.push_back(placed(notes[i], *noteSpots[i]));
    return flow;
}

// The cell's lunar day and notes at the largest size that holds all of them
// whole, trying a little smaller than the small size first; then at the
// largest that holds them at all, long notes cut.
void placeSmallTexts(DayCell& cell, const TextInk& ink, int numberSize, int smallSize, const QString& lunar,
                     const std::vector<QString>& notes)
{
    const QRectF numberInk = ink(cell.number.text, numberSize, cell.bold).translated(cell.number.at);
    const int smallest = std::min(kSmallestTextSize, smallSize);
    const int comfortable = std::max(smallest, smallSize - 2);
    std::optional<SmallTextFlow> chosen;
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        for (int size = smallSize; size >= (pass == 0 ? comfortable : smallest); --size) {
            SmallTextFlow flow = flowSmallTexts(ink, size, cell.bold, cell.textRoom, numberInk, lunar, notes);
            if (flow.lunar && flow.hidden == 0 && (pass == 1 || !flow.cut)) {
                chosen = std::move(flow);
                cell.textSize = size;
                break;
            }
        }
    }
    if (!chosen) {
        chosen = flowSmallTexts(ink, smallest, cell.bold, cell.textRoom, numberInk, lunar, notes);
        cell.textSize = smallest;
    }
    // A cell too small for the lunar day shows none.
    cell.lunar = chosen->lunar.value_or(PlacedText{QString(), cell.rect.topLeft()});
    cell.notes = std::move(chosen->notes);
    cell.hiddenNotes = chosen->hidden;
}

} // namespace

int daysInMonth(int year, int month)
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

std::vector<QString> dayNotes(QDate day)
{
    std::vector<QString> notes;
    if (!day.isValid())
        return notes;
    LunisolarDate cal;
    cal.setSolar(day.year(), day.month(), day.day());
    const bool lunar = LunisolarDate::hasLunarDate(day);
    const QString lunarNotes[] = {lunar ? cal.lunarHoliday() : QString(), lunar ? cal.solarTerm() : QString()};
    for (const QString& note : {cal.solarHoliday(), lunarNotes[0], lunarNotes[1]})
        if (!note.isEmpty())
            notes.push_back(note);
    return notes;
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
        LunisolarDate weekday;
        weekday.setSolar(2017, 1, 1 + v); // a Sunday
        out.weekHeader[std::size_t(v)] = {weekday.weekDayName(), {v * out.cellWidth + 3, 3}};
    }

    const QDate first(r.year, r.month, 1);
    if (!first.isValid())
        return out;
    const int n = first.daysInMonth();
    const int lead = first.dayOfWeek() % 7; // Sunday = 0
    LunisolarDate cal;
    const TextInk ink = r.ink ? r.ink : TextInk(squareInk);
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
        cal.setSolar(r.year, r.month, d);
        if (cal.isSolarHolidayOff())
            cell.colour = CellColour::Red;

        // Past the lunar tables a cell keeps its day number and solar holiday.
        const bool lunar = LunisolarDate::hasLunarDate(date);
        cell.number = {QString::number(d), {x + 4, y + 4}};
        // The last row reaches 2 pixels past the grid's foot.
        cell.textRoom = QRectF(QPointF(x, y), QPointF(std::min(x + out.cellWidth, r.grid.width()) - 1,
                                                      std::min(y + out.cellHeight, r.grid.height()) - 1));
        placeSmallTexts(cell, ink, out.numberSize, out.smallSize,
            QStringLiteral(" ") + (lunar ? LunisolarDate::lunarDayText(cal.lunarDay()) : QString()), dayNotes(date));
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
        // Less the last row's 2 pixels past the grid and each cell's last pixel.
        const double cellHeight = (grid.height() - e.headerHeight - 4) / 6 - 3;
        // The header starts 3 in; the number 4 in and 4 down from the cell's
        // corner, with a line of the smallest text below it.
        if (e.headerWidth + 3 <= cellWidth && e.numberWidth + 4 <= cellWidth - 1
            && e.numberHeight + 4 + 2 + e.lineHeight <= cellHeight)
            break;
    }
    return size;
}

QString headingText(int year, int month, int day)
{
    LunisolarDate cal;
    cal.setSolar(year, month, day);
    const QString solar = QString::number(year) + u'年' + QString::number(month) + u'月' + QString::number(day)
                          + QStringLiteral("日 ") + cal.weekDayName();
    // The years the window shows all have their lunar date; any other day
    // gets the solar part alone.
    if (!LunisolarDate::hasLunarDate(cal.solarDate()))
        return solar;
    return solar + QStringLiteral("  ") + LunisolarDate::stemBranchName(year) + u'(' + LunisolarDate::zodiacAnimal(year)
           + QStringLiteral(") ") + lunarMonthName(cal.lunarMonth()) + LunisolarDate::lunarDayText(cal.lunarDay());
}

} // namespace tamsel
