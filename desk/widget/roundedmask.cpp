/*
 * Masks a window to a rounded rectangle of its size plus grow, flattened to a polygon.
 */
#include "desk/widget/roundedmask.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace tamsel::desk {

void setRoundedMask(QWidget& window, qreal radius, int grow)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, window.width() + grow, window.height() + grow), radius, radius);
    window.setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace tamsel::desk
