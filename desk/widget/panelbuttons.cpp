/*
 * Draws the panel's skinned buttons. Each caption becomes a text path placed from its pen position
 * in twips. The skin image is stretched over a face grown to hold that caption's ink, and the
 * caption is then stroked dark and filled white on top. captionInk, buttonFace and
 * drawPanelButtons all build the caption with captionPath, so the face that is measured and the
 * caption that is drawn agree.
 */
#include "desk/widget/panelbuttons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tamsel::desk {

namespace {

constexpr double kOutline = 3; // the caption's dark outline, drawn centred on its edge

QPainterPath captionPath(const PanelButton& b, const QFont& font)
{
    QPainterPath caption;
    // penY is taken as the top of the text line; adding the ascent moves it down to the baseline
    // that addText places text on.
    caption.addText(b.penX / double(kTwipsPerPixel), b.penY / double(kTwipsPerPixel) + QFontMetricsF(font).ascent(),
                    font, QString::fromUtf16(b.caption));
    return caption;
}

} // namespace

QRectF captionInk(const PanelButton& button, const QFont& font)
{
    const double half = kOutline / 2;
    return captionPath(button, font).boundingRect().adjusted(-half, -half, half, half);
}

QRect buttonFace(const PanelButton& button, const QFont& font)
{
    // The extra pixel around the aligned ink keeps the antialiased edge of the outline on the
    // skin.
    return twipsRect(button.left, button.top, button.width, button.height)
        .united(captionInk(button, font).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void drawPanelButtons(QPainter& painter, const QImage& skin, const QFont& font, std::span<const PanelButton> buttons)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PanelButton& b : buttons) {
        // With a null skin only the outlined caption is drawn.
        if (!skin.isNull())
            painter.drawImage(buttonFace(b, font), skin);
        // A dark outline keeps the light caption readable on any skin.
        const QPainterPath caption = captionPath(b, font);
        painter.strokePath(caption, QPen(QColor(20, 28, 48), kOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(caption, Qt::white);
    }
    painter.restore();
}

} // namespace tamsel::desk
