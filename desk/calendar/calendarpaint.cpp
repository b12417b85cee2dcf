#include "desk/calendar/calendarpaint.h"

#include <QFontMetricsF>
#include <algorithm>
#include <QPainter>

namespace tamsel::desk {
namespace {

// Prints a text with its top left at `at`, as the grid's pen does.
void print(QPainter& p, const QFontMetricsF& metrics, const PlacedText& t)
{
    p.drawText(QPointF(t.at.x(), t.at.y() + metrics.ascent()), t.text);
}

QFont sized(QFont font, int points, bool bold)
{
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

QColor cellColour(CellColour colour)
{
    switch (colour) {
    case CellColour::Red:
        return QColor(255, 0, 0);
    case CellColour::Green:
        return QColor(0, 128, 0);
    case CellColour::Blue:
        return QColor(0, 0, 255);
    case CellColour::Black:
        break;
    }
    return QColor(0, 0, 0);
}

QColor markColour(CycleMark mark)
{
    switch (mark) {
    case CycleMark::Period:
        return QColor(255, 192, 192);
    case CycleMark::OvulationWindow:
        return QColor(255, 255, 128);
    case CycleMark::OvulationDay:
        return QColor(128, 255, 128);
    case CycleMark::None:
        break;
    }
    return {};
}

GridMetrics gridMetrics(const QFont& gridFont, int smallSize)
{
    QFont plain = gridFont;
    plain.setBold(false);
    // A line of text is as high as the font's line, whatever its characters.
    return {QFontMetricsF(plain).height(), QFontMetricsF(sized(gridFont, smallSize, false)).height()};
}

GridTextExtent gridTextExtent(const QFont& gridFont, int size)
{
    const QFontMetricsF header(sized(gridFont, size, false));
    const QFontMetricsF number(sized(gridFont, size + 6, true));
    double widest = 0;
    for (const char16_t* name : {u"星期日", u"星期三"})
        widest = std::max(widest, header.horizontalAdvance(QString::fromUtf16(name)));
    return {widest, header.height(), number.height()};
}

QImage renderMonth(const MonthLayout& layout, const QFont& gridFont, QSize size, const QPixmap& windowPicture)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (!windowPicture.isNull())
        p.drawPixmap(QPointF(-6.5, -80), windowPicture);

    // Fonts made once per redraw: plain and bold in both sizes.
    const QFont number[2] = {sized(gridFont, layout.numberSize, false), sized(gridFont, layout.numberSize, true)};
    const QFont small[2] = {sized(gridFont, layout.smallSize, false), sized(gridFont, layout.smallSize, true)};
    const QFontMetricsF numberMetrics[2] = {QFontMetricsF(number[0]), QFontMetricsF(number[1])};
    const QFontMetricsF smallMetrics[2] = {QFontMetricsF(small[0]), QFontMetricsF(small[1])};

    for (const DayCell& cell : layout.cells) {
        // Every text stays in its own cell; a long note is cut with "…".
        p.setClipRect(cell.rect);
        if (cell.mark != CycleMark::None)
            p.fillRect(cell.rect, markColour(cell.mark));
        const int b = cell.bold ? 1 : 0;
        p.setPen(cellColour(cell.colour));
        p.setFont(number[b]);
        print(p, numberMetrics[b], cell.number);
        p.setFont(small[b]);
        print(p, smallMetrics[b], cell.lunar);
        const double room = cell.rect.right() - cell.rect.left() - 4;
        for (const PlacedText& note : cell.notes)
            print(p, smallMetrics[b], {smallMetrics[b].elidedText(note.text, Qt::ElideRight, room), note.at});
    }
    p.setClipping(false);

    QFont header = gridFont;
    header.setBold(false);
    p.setFont(header);
    p.setPen(Qt::black);
    const QFontMetricsF headerMetrics(header);
    for (const PlacedText& name : layout.weekHeader)
        print(p, headerMetrics, name);
    return image;
}

std::vector<SkinPiece> calendarFramePieces(int w, int h, int heightTwips)
{
    return {
        {{0, 0, 5, 6}, {0, 0, 6, 68}},                  // top left
        {{5, 0, w - 10, 6}, {6, 0, 1, 68}},             // top edge
        {{w - 6, -1, 6, 7}, {7, 0, 6, 68}},             // top right
        {{3, 1, -16, h - 1}, {0, 1, 3, 60}},            // left edge
        {{w - 6, 6, 6, heightTwips}, {3, 1, 4, 68}},    // right edge
        {{0, h - 4, 6, 6}, {0, 0, 4, 100}},             // bottom left
        {{5, h - 4, w - 6, 8}, {2, 0, 1, 100}},         // bottom edge
        {{w - 4, h - 4, 4, 6}, {10, 0, 4, 100}},        // bottom right
    };
}

} // namespace tamsel::desk
