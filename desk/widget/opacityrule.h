#pragma once

#include <QString>

namespace tamsel::desk {

// What the opacity text does to the companion window, the widget and the
// calendar when the transparency list changes.
struct OpacityEffect {
    bool setsAlpha = false; // false: the companion keeps its alpha ("0" or no number)
    double percent = 0;     // the percentage in force, 1-100 when setsAlpha
    int alpha = 0;          // round(percent * 255 / 100), halves to even
    bool clamped = false;   // a typed value outside 1-100 was brought into range
    bool full = false;      // 100: the widget and the calendar carry the picture themselves
    bool widgetLosesPicture = false; // below 100, unless the built-in picture is restored
};

OpacityEffect opacityRule(const QString& opacityText, bool restoreBackground);

} // namespace tamsel::desk
