/*
 * Lets the front window paint the ground and the companion's picture itself when no compositor can
 * show the companion through it. The faded picture is drawn over the ground colour at the alpha
 * the opacity text sets, either straight onto a painter or into a pixmap at the screen's pixel
 * ratio.
 */
#include "desk/widget/frontground.h"

#include "common/platform/displayplatform.h"
#include "common/platform/x11desktop.h"
#include "desk/widget/opacityrule.h"

#include <QGuiApplication>
#include <QPainter>

namespace tamsel::desk {

bool companionShowsPicture()
{
    // The picture shows through only with a compositor running on a platform where the application
    // places its own windows.
    return platform::compositorRunning() && !platform::compositorPlacesWindows(QGuiApplication::platformName());
}

int fallbackAlpha(const QString& opacityText)
{
    const OpacityEffect effect = opacityRule(opacityText, false);
    // Text the rule gives no alpha for draws the picture opaque.
    return effect.setsAlpha ? effect.alpha : 255;
}

bool paintGroundWithoutCompositor(QPainter& painter, const QRect& area, const QPixmap& companionPicture,
                                  const QString& opacityText, const QColor& ground)
{
    // Returns false and paints nothing when the companion shows the picture; the caller then
    // paints as usual.
    if (companionShowsPicture())
        return false;
    painter.fillRect(area, ground);
    if (!companionPicture.isNull()) {
        painter.save();
        // For example, an alpha of 128 draws the picture at about half opacity over the ground.
        painter.setOpacity(fallbackAlpha(opacityText) / 255.0);
        painter.drawPixmap(area, companionPicture);
        painter.restore();
    }
    return true;
}

QPixmap groundWithoutCompositor(QSize size, const QPixmap& companionPicture, const QString& opacityText,
                                const QColor& ground, qreal ratio)
{
    // A null pixmap when the companion shows the picture or the size is empty.
    if (companionShowsPicture() || size.isEmpty())
        return {};
    // In the screen's pixels: sharp on a HiDPI screen, drawn at `size`.
    QPixmap picture(size * ratio);
    // For example, 491×349 at ratio 2 holds 982×698 pixels and is still drawn at 491×349.
    picture.setDevicePixelRatio(ratio);
    QPainter p(&picture);
    paintGroundWithoutCompositor(p, QRect(QPoint(0, 0), size), companionPicture, opacityText, ground);
    return picture;
}

} // namespace tamsel::desk
