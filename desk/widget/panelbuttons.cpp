#include "desk/widget/panelbuttons.h"

#include <QPainter>
#include <QPainterPath>

namespace tamsel::desk {

void drawPanelButtons(QPainter& painter, const QImage& skin, const QFont& font, std::span<const PanelButton> buttons)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font);
    for (const PanelButton& b : buttons) {
        if (!skin.isNull())
            painter.drawImage(twipsRect(b.left, b.top, b.width, b.height), skin);
        // A dark outline keeps the light caption readable on any skin.
        QPainterPath caption;
        caption.addText(b.penX / kTwipsPerPixel, b.penY / kTwipsPerPixel + metrics.ascent(), font,
                        QString::fromUtf16(b.caption));
        painter.strokePath(caption, QPen(QColor(20, 28, 48), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(caption, Qt::white);
    }
    painter.restore();
}

} // namespace tamsel::desk
