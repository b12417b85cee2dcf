/*
 * Paints the two built-in skins into new ARGB images on every call, with nothing cached: a frame
 * strip drawn band by band, and a strip of minimise and close faces in three states.
 */
#include "desk/widget/skins.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tamsel::desk {
namespace {

const QColor kTitleTop(96, 156, 232);
const QColor kTitleBottom(28, 84, 176);
const QColor kBorderBlue(36, 92, 184);

} // namespace

QImage builtInFrameSkin()
{
    QImage img(14, 123, QImage::Format_ARGB32);
    // The white fill is the body colour; the later fills only paint the title, the dark line and
    // the borders over it.
    img.fill(Qt::white);
    QPainter p(&img);
    QLinearGradient title(0, 0, 0, 67);
    title.setColorAt(0, kTitleTop);
    title.setColorAt(1, kTitleBottom);
    p.fillRect(0, 0, 14, 67, title);
    p.fillRect(0, 67, 14, 1, QColor(16, 32, 64));
    p.fillRect(0, 68, 1, 49, kBorderBlue);
    p.fillRect(13, 68, 1, 49, kBorderBlue);
    p.fillRect(0, 117, 14, 1, kBorderBlue);
    // The rounded bottom: clear corners, white inside, the border curving round.
    p.setRenderHint(QPainter::Antialiasing);
    // Source mode writes the transparent pixels outright; under SourceOver a transparent fill
    // would leave the white beneath, and the corners would not clear.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 118, 14, 5, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath bottom;
    bottom.moveTo(0, 118);
    bottom.lineTo(14, 118);
    bottom.quadTo(14, 123, 9, 123);
    bottom.lineTo(5, 123);
    bottom.quadTo(0, 123, 0, 118);
    p.setPen(QPen(kBorderBlue, 1));
    p.setBrush(Qt::white);
    p.drawPath(bottom);
    return img;
}

QImage builtInButtonStrip()
{
    QImage img(70, 60, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor faces[3][2] = {
        {QColor(70, 130, 215), QColor(40, 96, 190)},   // normal
        {QColor(120, 176, 245), QColor(70, 130, 215)}, // hover
        {QColor(24, 64, 140), QColor(40, 96, 190)},    // pressed
    };
    for (int row = 0; row < 3; ++row) {
        // State n (normal, hover, pressed) starts at y = 20n, and each row holds a 29-wide
        // minimise face and a 41-wide close face.
        const int y = row * 20;
        for (const QRect r : {QRect(0, y, 29, 20), QRect(29, y, 41, 20)}) {
            const bool close = r.x() > 0;
            QLinearGradient g(0, r.top(), 0, r.bottom());
            g.setColorAt(0, faces[row][0]);
            g.setColorAt(1, faces[row][1]);
            const QColor closeTint = row == 1 ? QColor(232, 72, 56) : row == 2 ? QColor(170, 36, 28) : QColor(200, 60, 48);
            p.setPen(QPen(QColor(255, 255, 255, 150), 1));
            p.setBrush(close ? QBrush(closeTint) : QBrush(g));
            // Taking half a pixel off each side puts the 1-pixel pen on pixel centres, so the
            // outline stays inside the face.
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            p.setPen(QPen(Qt::white, 2));
            const QPointF c = QRectF(r).center();
            if (close) {
                p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
                p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
            } else {
                // The minimise mark is a 10-pixel bar 3 pixels below the centre; the close mark is
                // an 8-by-8 cross.
                p.drawLine(c + QPointF(-5, 3), c + QPointF(5, 3));
            }
        }
    }
    return img;
}

} // namespace tamsel::desk
