/*
 * Turns a pointer position on the widget into the regions it falls in, then maps those regions to
 * the caption buttons' strip rows and to the notice line.
 */
#include "desk/widget/pointerregions.h"

namespace tamsel::desk {

PointerRegion classifyPointer(QPointF p, int width)
{
    PointerRegion r;
    const double x = p.x();
    const double y = p.y();
    // The inside and outside bounds are fixed numbers, not the width: a point exactly on x 2 or
    // 491.5, or on y 2 or 347, is neither, and hoverHint then returns nothing for it.
    r.inside = x > 2 && x < 491.5 && y > 2 && y < 347;
    r.outside = x < 2 || x > 491.5 || y < 2 || y > 347;
    r.titleRow = y >= 2 && y <= 22;
    r.onMinimise = r.titleRow && x >= width - 80 && x <= width - 51;
    // The two ranges share x = width - 51 (433 at width 484); that point counts as minimise only.
    r.onClose = r.titleRow && !r.onMinimise && x >= width - 51 && x <= width - 10;
    return r;
}

CaptionRows hoverRows(const PointerRegion& r)
{
    return {r.onMinimise ? kButtonRowHover : kButtonRowNormal, r.onClose ? kButtonRowHover : kButtonRowNormal};
}

CaptionRows pressedRows(const PointerRegion& r)
{
    return {r.onMinimise ? kButtonRowPressed : kButtonRowNormal, r.onClose ? kButtonRowPressed : kButtonRowNormal};
}

std::optional<HintLine> hoverHint(const PointerRegion& r, const QString& reminder, bool alertActive)
{
    std::optional<HintLine> line;
    if (!reminder.isEmpty()) {
        if (r.inside)
            line = HintLine{true, reminder};
        else if (r.outside)
            line = HintLine{};
    }
    // The alert is written after the reminder, so it wins.
    if (alertActive) {
        if (r.inside)
            line = HintLine{true, QString::fromUtf16(kRedAlertText) + reminder};
        else if (r.outside)
            line = HintLine{};
    }
    return line;
}

} // namespace tamsel::desk
