/*
 * Keeps an ordered list of the text and ellipses drawn on the contest window, so each repaint can
 * draw them again, and lays out judges' vote marks. The marks sit on a grid below the speaker
 * line. voteRows finds how many rows fit in the window, and placeVote turns a judge number into a
 * column, a row, an ellipse and a label position. voteScale shrinks the grid in 5 % steps until
 * the highest judge's mark and label fit inside the window.
 */
#include "desk/contest/contestsurface.h"

#include <algorithm>

namespace tamsel::contest {

void PrintedSurface::print(QPointF at, const QString& text, double fontSize, unsigned rgb, bool vote)
{
    SurfaceItem item;
    item.vote = vote;
    item.at = at;
    item.text = text;
    item.fontSize = fontSize;
    item.rgb = rgb;
    m_items.push_back(std::move(item));
}

void PrintedSurface::ellipse(QPointF centre, double radiusX, double radiusY, unsigned rgb)
{
    SurfaceItem item;
    item.vote = true;
    item.kind = SurfaceItem::Kind::Ellipse;
    item.at = centre;
    item.radiusX = radiusX;
    item.radiusY = radiusY;
    item.rgb = rgb;
    m_items.push_back(std::move(item));
}

namespace {

double gridTop(const VoteFrame& f)
{
    return f.speakerTop + 3 * f.speakerHeight / 2;
}

} // namespace

int voteRows(const VoteFrame& f)
{
    int rows = 1;
    const double top = gridTop(f);
    const double step = 2 * f.speakerHeight * f.scale;
    // Keeps the last k whose row starts inside the window while the next row would not. If no k in
    // 1..20 meets this, the grid has one row. Example: with top 100, step 50 and height 260, k = 3
    // passes (250 ≤ 260 and 300 > 260), so there are 3 rows.
    for (int k = 1; k <= 20; ++k)
        if (top + k * step <= f.height && top + (k + 1) * step > f.height)
            rows = k;
    return rows;
}

double voteGridLeft(const VoteFrame& f)
{
    return f.width / 5;
}

VoteMark placeVote(qint64 judge, const QString& label, const VoteFrame& f)
{
    const int rows = voteRows(f);
    const qint64 index = judge - 1; // judge 0 (no number) lands above the first row
    const double cell = f.speakerHeight * f.scale;
    VoteMark m;
    m.gridLeft = voteGridLeft(f);
    // Integer division picks the column and the remainder picks the row. Example: with 3 rows,
    // judge 5 has index 4, so it lands in column 1, row 1. Its centre is 4 cells right of gridLeft
    // and 2 cells below gridTop. For judge 0 the index is −1, which truncates to column 0 with
    // remainder −1.
    m.centre = QPointF(m.gridLeft + double(index / rows) * 4 * cell, gridTop(f) + double(index % rows) * 2 * cell);
    m.radiusX = cell * 100 / 73;
    m.radiusY = m.radiusX / 2;
    m.labelAt = QPointF(m.centre.x() - m.radiusX * 3 / 4, m.centre.y() - m.radiusX / 6);
    m.label = label;
    return m;
}

double voteScale(qint64 highestJudge, VoteFrame f, double labelWidth)
{
    const auto fits = [&] {
        // Judge 0 or a negative number is measured at judge 1's place, so the first cell always
        // has to fit.
        const VoteMark m = placeVote(std::max<qint64>(highestJudge, 1), QString(), f);
        const double right = std::max(m.centre.x() + m.radiusX, m.labelAt.x() + labelWidth * f.scale);
        return right <= f.width && m.centre.y() + m.radiusY <= f.height;
    };
    // Steps of 5 %: marks keep their size until a judge beyond the grid votes.
    for (f.scale = 1; f.scale > 0.05; f.scale *= 0.95)
        if (fits())
            return f.scale;
    // When no scale above 0.05 fits, the result is the first scale tried at or below 0.05.
    return f.scale;
}

QString voteLabel(qint64 judge, bool known, bool agree)
{
    // An unknown vote letter gives an empty label, so no text is placed beside its ellipse.
    if (!known)
        return {};
    return QString::number(judge) + (agree ? QStringLiteral("号 赞成") : QStringLiteral("号 反对"));
}

} // namespace tamsel::contest
