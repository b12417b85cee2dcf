/*
 * Draws the month grid into an image and measures text for it. GridInk measures the ink box of a
 * text at a size and weight and caches it. gridTextExtent uses GridInk to sample the widest
 * weekday names and numbers at one candidate size. renderMonth then paints a finished MonthLayout:
 * the optional window picture, cycle marks, day texts, notes and the week header. The remaining
 * functions map the colour enums to QColors, shrink the heading font to its room and list the
 * frame-skin pieces.
 */
#include "desk/calendar/calendarpaint.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace tamsel::desk {
namespace {

// Prints a text with its top left at `at`, as the grid's pen does.
void print(QPainter& p, const QFontMetricsF& metrics, const PlacedText& t)
{
    // drawText with a point puts the baseline there, so adding the ascent makes `at` the top of
    // the line.
    p.drawText(QPointF(t.at.x(), t.at.y() + metrics.ascent()), t.text);
}

// Sets a whole point size, which drops any fractional size the font carried.
QFont sized(QFont font, int points, bool bold)
{
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

// Black and any value not listed fall through to opaque black.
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

// None gives a default, invalid QColor; renderMonth never fills a cell whose mark is None.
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

GridMetrics gridMetrics(const QFont& gridFont)
{
    // The metrics come from the plain face, so a bold grid font leaves the header height
    // unchanged.
    QFont plain = gridFont;
    plain.setBold(false);
    // A line of text is as high as the font's line, whatever its characters.
    return {QFontMetricsF(plain).height()};
}

// Shared through a shared_ptr, so every copy of a GridInk, such as the one MonthRequest carries,
// reads and adds to the same entries. metrics keeps one QFontMetricsF per point size and weight.
struct GridInk::Cache {
    std::map<std::pair<int, bool>, QFontMetricsF> metrics;
    QHash<QString, QRectF> inks; // text, size and weight in one key
};

// Every constructed GridInk starts with an empty cache of its own.
GridInk::GridInk(const QFont& gridFont, bool shadowed)
    : m_font(gridFont)
    , m_shadowed(shadowed)
    , m_cache(std::make_shared<Cache>())
{
}

QRectF GridInk::operator()(const QString& text, int points, bool bold) const
{
    // The unit-separator character keeps the text from running into the size, so "1" at 23 points
    // and "12" at 3 points get different keys.
    const QString key = text + u'\x1f' + QString::number(points) + (bold ? u'b' : u'p');
    if (const auto found = m_cache->inks.constFind(key); found != m_cache->inks.cend())
        return *found;
    auto metrics = m_cache->metrics.find({points, bold});
    if (metrics == m_cache->metrics.end())
        metrics = m_cache->metrics.emplace(std::pair(points, bold), QFontMetricsF(sized(m_font, points, bold))).first;
    // Drawn with the pen at the line's top: the baseline lies an ascent down;
    // smoothing reaches a pixel further on every side, the shadow one more.
    const double shadow = m_shadowed ? 1 : 0;
    const QRectF ink = metrics->second.tightBoundingRect(text)
                           .translated(0, metrics->second.ascent())
                           .adjusted(-1, -1, 1 + shadow, 1 + shadow);
    // Nothing is ever removed, so the cache grows with each new text, size and weight.
    m_cache->inks.insert(key, ink);
    return ink;
}

// The header width is the wider of two sample weekday names at the plain size. Day numbers are
// measured bold at size + 6, keeping the furthest right and bottom ink over two-digit and
// one-digit samples. The last field measures a sample character at size - 2, capped at
// kSmallestTextSize and raised to at least 1 before the cap.
GridTextExtent gridTextExtent(const GridInk& ink, int size)
{
    const QFontMetricsF header(sized(ink.font(), size, false));
    double widest = 0;
    for (const char16_t* name : {u"星期日", u"星期三"})
        widest = std::max(widest, header.horizontalAdvance(QString::fromUtf16(name)));
    double numberWidth = 0;
    double numberHeight = 0;
    for (const char* number : {"28", "30", "8"}) {
        const QRectF r = ink(QString::fromLatin1(number), size + 6, true);
        numberWidth = std::max(numberWidth, r.right());
        numberHeight = std::max(numberHeight, r.bottom());
    }
    const int smallest = std::min(kSmallestTextSize, std::max(1, size - 2));
    return {widest, header.height(), numberHeight, numberWidth, ink(QStringLiteral("国"), smallest, true).height()};
}

QImage renderMonth(const MonthLayout& layout, const QFont& gridFont, QSize size, const QPixmap& windowPicture,
                   QPointF pictureAt, bool shadowed, qreal ratio)
{
    // The image is at least 1 x 1 and is ratio times size in device pixels, so a zero size still
    // gives a working painter.
    QImage image(size.expandedTo(QSize(1, 1)) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (!windowPicture.isNull())
        p.drawPixmap(pictureAt, windowPicture);

    // Fonts made once per redraw, plain and bold, for each size in use.
    struct Face {
        QFont font;
        QFontMetricsF metrics;
    };
    std::map<std::pair<int, bool>, Face> faces;
    // Returns a reference into the std::map, whose elements keep their addresses across later
    // inserts, so `small` stays valid while other sizes are added.
    const auto face = [&](int points, bool bold) -> const Face& {
        auto found = faces.find({points, bold});
        if (found == faces.end()) {
            const QFont font = sized(gridFont, points, bold);
            found = faces.emplace(std::pair(points, bold), Face{font, QFontMetricsF(font)}).first;
        }
        return found->second;
    };
    // Set for each cell before drawing, so the shadow pass can switch the pen back to it.
    QColor textColour;
    const auto draw = [&](const Face& f, const PlacedText& t) {
        p.setFont(f.font);
        // The shadow goes first so that the text itself lands on top of it.
        if (shadowed) {
            p.setPen(kTextShadow);
            print(p, f.metrics, {t.text, t.at + QPointF(1, 1)});
            p.setPen(textColour);
        }
        print(p, f.metrics, t);
    };

    // The layout keeps every text inside its cell; only a long note is cut,
    // with "…", at the cell's edge.
    for (const DayCell& cell : layout.cells) {
        if (cell.mark != CycleMark::None)
            p.fillRect(cell.rect, markColour(cell.mark));
        textColour = cellColour(cell.colour);
        p.setPen(textColour);
        draw(face(layout.numberSize, cell.bold), cell.number);
        const Face& small = face(cell.textSize, cell.bold);
        draw(small, cell.lunar);
        for (const PlacedText& note : cell.notes) {
            // A note is cut only when its ink passes the right edge of the cell's text room, and
            // elidedText is given one pixel less than that room.
            const double room = cell.textRoom.right() - note.at.x();
            const bool whole = small.metrics.tightBoundingRect(note.text).right() <= room;
            draw(small,
                 whole ? note : PlacedText{small.metrics.elidedText(note.text, Qt::ElideRight, room - 1), note.at});
        }
    }

    // The header is drawn last, plain and black, with no shadow, over everything in the cells.
    QFont header = gridFont;
    header.setBold(false);
    p.setFont(header);
    p.setPen(Qt::black);
    const QFontMetricsF headerMetrics(header);
    for (const PlacedText& name : layout.weekHeader)
        print(p, headerMetrics, name);
    return image;
}

// Tries the font as it is first, so a 15.5-point heading that fits stays at 15.5. Otherwise it
// tries floor(size) and then each smaller whole size down to 2. If none fits, the font comes back
// at 2 points.
QFont fittedHeadingFont(QFont font, const QString& text, const QRectF& room)
{
    const auto fits = [&](const QFont& f) {
        const QFontMetricsF metrics(f);
        return room.contains(metrics.tightBoundingRect(text).translated(room.left(), room.top() + metrics.ascent()));
    };
    // The chosen size itself first, a half point included; then whole points down.
    if (fits(font))
        return font;
    for (int size = int(std::floor(font.pointSizeF())); size > 1; --size) {
        font.setPointSize(size);
        if (fits(font))
            break;
    }
    return font;
}

// Each piece pairs a target rectangle in window units with a source rectangle in the skin. The
// right edge's height is heightTwips as the caller passes it.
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
