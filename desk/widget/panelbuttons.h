#pragma once

#include "desk/widget/twips.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <cmath>
#include <span>

class QPainter;

namespace tamsel::desk {

// Both panels are 7260 x 4860 twips.
inline constexpr QSize kPanelSize(484, 324);
// 宋体 at a size in points, as the panels were designed at 96 dpi.
inline QFont panelFont(double points, bool bold)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

// A drawn button: the whole frame skin stretched over its face, then the
// caption at its pen position; all in twips of the panel.
struct PanelButton {
    int left, top, width, height;
    int penX, penY;
    const char16_t* caption;
};

// Where the caption's ink lands, its dark outline included.
QRectF captionInk(const PanelButton& button, const QFont& font);
// The face the skin is stretched over: the design face, grown where the
// caption reaches past it (the design's caption is larger than its face), so
// that the whole caption stands on the button.
QRect buttonFace(const PanelButton& button, const QFont& font);

void drawPanelButtons(QPainter& painter, const QImage& skin, const QFont& font, std::span<const PanelButton> buttons);

} // namespace tamsel::desk
