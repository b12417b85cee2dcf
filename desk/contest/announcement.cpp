#include "desk/contest/announcement.h"

#include <algorithm>
#include <cmath>

namespace tamsel::contest {
namespace {

// The rows' grid at one font size.
struct Grid {
    double points = 0;
    double lineHeight = 0;
    double rowStep = 0; // a line and half a speaker line (both at this size)
    double columnStep = 0; // at least the widest row and a gap
    double widest = 0;
    double top = 0;
    int rows = 1; // per column
    int columns = 0; // that fit the width; 0: the widest row does not
    double left = 0;
    double right = 0; // no ink beyond
    double designStep = 0; // 8 speaker lines: the columns' step when there is room
};

Grid gridAt(double points, const QStringList& list, const AnnounceFrame& f, const AnnounceFont& font, double bottom)
{
    Grid g;
    g.points = points;
    const double ratio = points / font.points;
    g.lineHeight = font.lineHeight(points);
    g.rowStep = g.lineHeight + f.speakerHeight * ratio / 2;
    for (const QString& line : list)
        g.widest = std::max(g.widest, font.width(line, points));
    // A speaker line moved that far down still leaves room for one whole row.
    g.top = std::max(0.0, std::min(f.speakerTop, bottom - g.lineHeight));
    g.rows = std::max(1, int(std::floor((bottom - g.top - g.lineHeight) / g.rowStep)) + 1);
    g.left = f.width / 20;
    g.right = f.width - f.width / 40;
    g.designStep = 8 * f.speakerHeight * ratio;
    g.columnStep = g.widest + f.speakerHeight * ratio;
    if (g.left + g.widest <= g.right)
        g.columns = int(std::floor((g.right - g.left - g.widest) / g.columnStep)) + 1;
    return g;
}

} // namespace

QString pageText(int page, int pages)
{
    return QStringLiteral("第 %1/%2 页").arg(page + 1).arg(pages);
}

Announcement announce(const QStringList& list, const AnnounceFrame& f, const AnnounceFont& font, int page)
{
    const auto rowsFor = [&](double bottom) {
        // Whole points, from the speaker line's size down: the largest at
        // which every row fits; below the readable size only when a single
        // row would not fit the width.
        const double readable = f.height * kReadableLineFraction;
        Grid g = gridAt(font.points, list, f, font, bottom);
        for (double p = font.points - 1; p >= 1; p -= 1) {
            const bool fits = g.columns > 0 && qint64(g.rows) * g.columns >= list.size();
            if (fits || (g.columns > 0 && font.lineHeight(p) < readable))
                break;
            g = gridAt(p, list, f, font, bottom);
        }
        return g;
    };
    // A margin at the bottom as at the right: projectors often cut the edges.
    const double bottom = f.height - f.height / 40;
    Grid g = rowsFor(bottom);
    const int perPage = std::max(1, g.rows * std::max(1, g.columns));
    int pages = std::max<int>(1, int((list.size() + perPage - 1) / perPage));
    AnnouncedLine pageLine;
    if (pages > 1) {
        // Pages keep a line at the bottom for "第 2/4 页".
        const double pageLineHeight = font.lineHeight(g.points);
        g = rowsFor(bottom - pageLineHeight);
        const int perPageNow = std::max(1, g.rows * std::max(1, g.columns));
        pages = std::max<int>(1, int((list.size() + perPageNow - 1) / perPageNow));
    }
    const int per = std::max(1, g.rows * std::max(1, g.columns));

    Announcement out;
    out.points = g.points;
    out.pages = pages;
    out.page = std::clamp(page, 0, pages - 1);
    const qsizetype first = qsizetype(out.page) * per;
    const qsizetype count = std::min<qsizetype>(per, list.size() - first);
    const int columnsUsed = int((count + g.rows - 1) / g.rows);
    // The design's wide step when the columns have room for it, closer when not.
    double step = g.designStep;
    if (columnsUsed > 1)
        step = std::max(g.columnStep, std::min(g.designStep, (g.right - g.left - g.widest) / (columnsUsed - 1)));
    double column = g.left;
    for (qsizetype i = 0; i < count; ++i) {
        const int c = int(i / g.rows);
        const int r = int(i % g.rows);
        column = g.left + c * step;
        out.lines.push_back({ QPointF(column, g.top + r * g.rowStep), list[first + i] });
    }
    out.lastColumnX = column;
    if (pages > 1) {
        const QString text = pageText(out.page, pages);
        out.pageLine = { QPointF(g.right - font.width(text, g.points), bottom - font.lineHeight(g.points)), text };
    }
    return out;
}

} // namespace tamsel::contest
