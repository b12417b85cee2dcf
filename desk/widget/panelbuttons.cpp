#include "desk/widget/panelbuttons.h"

#include <QPainter>

namespace tamsel::desk {

void drawPanelButtons(QPainter& painter, const QImage& skin, const QFont& font, std::span<const PanelButton> buttons)
{
    painter.setFont(font);
    // Captions stay readable on a dark custom skin as on the light one.
    const QColor average = skin.isNull() ? QColor(Qt::white)
                                         : QColor(skin.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
    painter.setPen(average.lightness() < 110 ? Qt::white : Qt::black);
    for (const PanelButton& b : buttons) {
        if (!skin.isNull())
            painter.drawImage(twipsRect(b.left, b.top, b.width, b.height), skin);
        painter.drawText(QRect(b.penX / kTwipsPerPixel, b.penY / kTwipsPerPixel, 200, 40), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromUtf16(b.caption));
    }
}

} // namespace tamsel::desk
