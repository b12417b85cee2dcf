#pragma once

#include <QtGlobal>

class QWidget;

namespace tamsel::desk {

// Cuts the window to a rectangle with rounded corners; `grow` widens the
// rectangle past the window's right and bottom edges, as some windows were
// designed with.
void setRoundedMask(QWidget& window, qreal radius, int grow = 0);

} // namespace tamsel::desk
