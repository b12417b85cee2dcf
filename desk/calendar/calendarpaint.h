#pragma once

#include "desk/calendar/monthview.h"
#include "desk/widget/framepaint.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>

#include <memory>
#include <vector>

class QPainter;

namespace tamsel::desk {

// Text and mark colours of the month grid.
QColor cellColour(CellColour colour);
QColor markColour(CycleMark mark);

// The grid font's metrics the month layout needs.
struct GridMetrics {
    double headerTextHeight = 0; // "星期"
};
GridMetrics gridMetrics(const QFont& gridFont);

// The ink of the grid font's texts, remembered: the layout asks for the same
// few texts at a few sizes on every redraw.
class GridInk {
public:
    // A shadowed grid draws every text a second time a pixel down and right.
    explicit GridInk(const QFont& gridFont = QFont(), bool shadowed = false);
    const QFont& font() const { return m_font; }
    bool shadowed() const { return m_shadowed; }
    QRectF operator()(const QString& text, int points, bool bold) const;

private:
    QFont m_font;
    bool m_shadowed = false;
    struct Cache;
    std::shared_ptr<Cache> m_cache;
};

// The grid font's texts at one size, for fitting the size to the cells.
GridTextExtent gridTextExtent(const GridInk& ink, int size);

// The grid picture: see-through ground (or the window's picture, already
// at the window's size, with its top left at pictureAt in the grid), cycle
// marks, day texts, week header. It is `size` in Qt's pixels, drawn at the
// screen's device pixel ratio, so that a HiDPI screen shows it sharp.
// With a shadow every day text has a light copy a pixel down and right, so
// that dark texts read on a dark picture behind the see-through grid.
QImage renderMonth(const MonthLayout& layout, const QFont& gridFont, QSize size, const QPixmap& windowPicture,
                   QPointF pictureAt = QPointF(-6, -80), bool shadowed = false, qreal ratio = 1);
inline const QColor kTextShadow{255, 255, 255, 200};

// The heading's font at the largest size up to its own at which the text,
// printed at the room's top left, keeps its ink inside the room.
QFont fittedHeadingFont(QFont font, const QString& text, const QRectF& room);

// The eight pieces of the frame skin around a window of W x H units whose
// height is heightTwips.
std::vector<SkinPiece> calendarFramePieces(int w, int h, int heightTwips);

} // namespace tamsel::desk
