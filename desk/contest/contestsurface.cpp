#include "desk/contest/contestsurface.h"

namespace tamsel::contest {

void PrintedSurface::print(QPointF at, const QString& text, double fontSize, unsigned rgb)
{
    SurfaceItem item;
    item.at = at;
    item.text = text;
    item.fontSize = fontSize;
    item.rgb = rgb;
    m_items.push_back(std::move(item));
}

void PrintedSurface::ellipse(QPointF centre, double radiusX, double radiusY, unsigned rgb)
{
    SurfaceItem item;
    item.kind = SurfaceItem::Kind::Ellipse;
    item.at = centre;
    item.radiusX = radiusX;
    item.radiusY = radiusY;
    item.rgb = rgb;
    m_items.push_back(std::move(item));
}

Announcement announce(const QStringList& list, const AnnounceFrame& f)
{
    Announcement out;
    double column = f.width / 20;
    double x = column;
    double y = f.speakerTop;
    // The bottom limit is a single-precision figure.
    const double bottom = double(float(f.height - f.speakerHeight / 2));
    for (qsizetype i = 0; i <= list.size(); ++i) {
        out.lines.push_back({ QPointF(x, y), i < list.size() ? list[i] : QString() });
        y += f.lineHeight;
        x = 0;
        if (y <= bottom) {
            x = column;
            y += f.speakerHeight / 2;
        }
        if (bottom < y) {
            column += 8 * f.speakerHeight;
            x = column;
            y = f.speakerTop;
        }
    }
    out.lastColumnX = column;
    return out;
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
    for (int k = 1; k <= 20; ++k)
        if (top + 2 * k * f.speakerHeight <= f.height && top + 2 * (k + 1) * f.speakerHeight > f.height)
            rows = k;
    return rows;
}

VoteMark placeVote(qint64 judge, const QString& label, const VoteFrame& f)
{
    const int rows = voteRows(f);
    const qint64 index = judge - 1; // judge 0 (no number) lands above the first row
    VoteMark m;
    m.gridLeft = f.width / 5;
    m.centre = QPointF(m.gridLeft + double(index / rows) * 4 * f.speakerHeight,
        gridTop(f) + double(index % rows) * 2 * f.speakerHeight);
    m.radiusX = f.speakerHeight * 100 / 73;
    m.radiusY = m.radiusX / 2;
    m.labelAt = QPointF(m.centre.x() - m.radiusX * 3 / 4, m.centre.y() - m.radiusX / 6);
    m.label = label;
    return m;
}

QString voteLabel(qint64 judge, bool known, bool agree)
{
    if (!known)
        return {};
    return QString::number(judge) + (agree ? QStringLiteral("号 赞成") : QStringLiteral("号 反对"));
}

} // namespace tamsel::contest
