#pragma once

#include <QImage>

namespace tamsel::desk {

// The frame skin (14 x 123): title gradient in rows 0-66, a dark line in
// row 67, the white body with blue side borders in rows 68-116 and the
// rounded bottom in rows 118-122.
QImage builtInFrameSkin();

// The caption buttons (70 x 60): three rows of 20 pixels (normal, hover,
// pressed); columns 0-28 minimise, columns 29-69 close.
QImage builtInButtonStrip();

} // namespace tamsel::desk
