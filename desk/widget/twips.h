#pragma once

#include <QRect>

namespace tamsel::desk {

// Window layouts were designed in twips: 15 to a pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

} // namespace tamsel::desk
