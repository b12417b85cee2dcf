#pragma once

#include "desk/calendar/monthview.h"
#include "desk/widget/formpaint.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>

#include <vector>

class QPainter;

namespace tamsel::desk {

// Text and mark colours of the month grid.
QColor cellColour(CellColour colour);
QColor markColour(CycleMark mark);

// The grid font's metrics the month layout needs.
struct GridMetrics {
    double headerTextHeight = 0; // "星期"
    double smallLineHeight = 0; // one line in the small size
};
GridMetrics gridMetrics(const QFont& gridFont, int smallSize);

// The grid font's texts at one size, for fitting the size to the cells.
GridTextExtent gridTextExtent(const QFont& gridFont, int size);

// The grid picture: see-through ground (or the window's picture shifted as
// the grid lies on the window), cycle marks, day texts, week header.
QImage renderMonth(const MonthLayout& layout, const QFont& gridFont, QSize size, const QPixmap& windowPicture);

// The eight pieces of the frame skin around a window of W x H units whose
// height is heightTwips.
std::vector<SkinPiece> calendarFramePieces(int w, int h, int heightTwips);

} // namespace tamsel::desk
