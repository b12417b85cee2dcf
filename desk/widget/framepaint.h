#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace tamsel::desk {

// One stretching copy of a skin piece. A negative destination width mirrors
// the piece and extends it to the left of x.
struct SkinPiece {
    QRect destination;
    QRect source;
};

// The skin of the widget: a thin frame in normal mode; in settings mode the
// title bar, caption buttons (unless the custom frame is on) and title texts.
struct FrameSkin {
    int width = 491;
    int height = 349;
    bool settingsMode = false;
    bool customBorder = false;
};

// The pieces drawn for a window of the given size and mode, in order.
std::vector<SkinPiece> framePieces(const FrameSkin& frame);

// Draws one piece from `image`, clipping the source to the picture.
void drawPiece(QPainter& painter, const QImage& image, const SkinPiece& piece);

// Draws the whole skin of the current mode; `buttonRow` picks the caption
// buttons' row (0 normal, 20 hover, 40 pressed) for each button.
void paintFrameSkin(QPainter& painter, const FrameSkin& frame, const QImage& frameSkin, const QImage& buttonStrip,
                int minimiseRow = 0, int closeRow = 0);

} // namespace tamsel::desk
