/*
 * Paints the widget's frame skin by stretching rectangles of a skin image onto the window's edges.
 * framePieces lists the pieces for a size and mode, drawPiece draws each one while clipping to the
 * image, and paintFrameSkin adds in settings mode the caption buttons from a button strip and the
 * title texts.
 */
#include "desk/widget/framepaint.h"

#include <QFont>
#include <QPainter>

namespace tamsel::desk {

std::vector<SkinPiece> framePieces(const FrameSkin& f)
{
    const int w = f.width;
    const int h = f.height;
    // Settings mode replaces the 6 pixel top edge with a 26 pixel title bar from the same source
    // column and adds a top-right corner.
    std::vector<SkinPiece> pieces{
        {{0, 0, 5, 6}, {0, 0, 6, 68}},                 // top-left corner
        f.settingsMode ? SkinPiece{{4, 0, w - 7, 26}, {6, 0, 1, 68}} // title bar
                       : SkinPiece{{5, 0, w, 6}, {6, 0, 1, 68}},     // top edge
        {{3, 1, -16, h - 1}, {0, 1, 3, 60}},           // left edge
        {{w - 3, 6, 3, 600}, {3, 1, 4, 68}},           // right edge
        {{0, h - 4, 6, 6}, {0, 0, 4, 100}},            // bottom-left corner
        {{-1, h - 4, w + 6, 8}, {2, 0, 1, 100}},       // bottom edge
        {{w - 4, h - 4, 4, 6}, {10, 0, 4, 100}},       // bottom-right corner
    };
    if (f.settingsMode)
        pieces.push_back({{w - 4, 0, 4, 6}, {10, 0, 6, 68}}); // top-right corner
    return pieces;
}

void drawPiece(QPainter& painter, const QImage& image, const SkinPiece& piece)
{
    // A source running past the image is cut to it and the destination shrinks in proportion:
    // source {0,0,6,68} on a 6×60 image with destination {0,0,5,6} gives sy = 6/68 and a target
    // height of about 5.3.
    const QRect source = piece.source.intersected(image.rect());
    // An empty source or a zero-size destination draws nothing.
    if (source.isEmpty() || piece.destination.height() == 0 || piece.destination.width() == 0)
        return;
    // Shrink the destination in proportion to what was clipped off the source.
    const QRect& d = piece.destination;
    const QRect& s = piece.source;
    const double sx = double(d.width()) / s.width();
    const double sy = double(d.height()) / s.height();
    const QRectF target(d.x() + (source.x() - s.x()) * sx, d.y() + (source.y() - s.y()) * sy, source.width() * sx,
                        source.height() * sy);
    if (target.width() >= 0) {
        painter.drawImage(target, image, source);
        return;
    }
    // Mirrored: draw flipped into the area to the left of x.
    painter.save();
    painter.translate(target.x(), target.y());
    painter.scale(-1, 1);
    painter.drawImage(QRectF(0, 0, -target.width(), target.height()), image, source);
    painter.restore();
}

void paintFrameSkin(QPainter& painter, const FrameSkin& f, const QImage& frameSkin, const QImage& buttonStrip,
    int minimiseRow, int closeRow)
{
    for (const SkinPiece& piece : framePieces(f))
        drawPiece(painter, frameSkin, piece);
    if (!f.settingsMode)
        return;

    // A fixed pixel size keeps the title text independent of the screen's DPI.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(16); // 12 points
    painter.setFont(font);
    painter.setPen(Qt::white);
    const auto writeAt = [&](int x, int y, const QString& text) {
        painter.drawText(QRect(x, y, 400, 24), Qt::AlignLeft | Qt::AlignTop, text);
    };
    // The custom frame writes its captions as text and draws no button images.
    if (f.customBorder) {
        writeAt(6, 4, QStringLiteral("设置"));
        writeAt(432, 4, QStringLiteral("- 关闭"));
        return;
    }
    // Minimise is 29×20 at width − 80 and close is 41×20 at width − 51; each row argument picks
    // that button's state row in the strip.
    drawPiece(painter, buttonStrip, {{f.width - 80, 2, 29, 20}, {0, minimiseRow, 29, 20}});
    drawPiece(painter, buttonStrip, {{f.width - 51, 2, 41, 20}, {29, closeRow, 41, 20}});
    writeAt(6, 4, QStringLiteral("设置"));
}

} // namespace tamsel::desk
