#include "desk/widget/opacityrule.h"

#include "common/text/numbers.h"

#include <algorithm>

namespace tamsel::desk {

OpacityEffect opacityRule(const QString& opacityText, bool restoreBackground)
{
    OpacityEffect e;
    const double typed = text::leadingNumber(opacityText);
    if (typed != 0) {
        // The list offers 10-100; a typed value beyond that still gives a
        // window that can be seen and is at most opaque.
        e.percent = std::clamp(typed, 1.0, 100.0);
        e.clamped = e.percent != typed;
        e.setsAlpha = true;
        e.alpha = int(text::roundHalfEven(e.percent * 255.0 / 100.0));
    }
    e.full = e.percent == 100.0;
    e.widgetLosesPicture = !e.full && !restoreBackground;
    return e;
}

} // namespace tamsel::desk
