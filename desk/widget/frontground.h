#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

namespace tamsel::desk {

// A see-through front window (the widget, the calendar) leaves its ground
// to the faded companion behind it. Without a compositor a see-through pixel
// is black on screen, so such a window draws the companion's picture
// itself, faded to the chosen opacity over a plain ground.

// Where the platform places every window itself (Wayland) the companion
// cannot lie behind the front window: it stays hidden and the front window
// draws the faded picture as without a compositor.

// Whether the companion shows the picture behind the front window.
bool companionShowsPicture();

// The alpha (0-255) of that picture: the companion's own alpha; "0" or no
// number leaves it opaque, as it leaves the companion.
int fallbackAlpha(const QString& opacityText);

// Draws the faded picture over the ground when no compositor runs and
// returns true; draws nothing and returns false while one runs.
bool paintGroundWithoutCompositor(QPainter& painter, const QRect& area, const QPixmap& companionPicture,
                                  const QString& opacityText, const QColor& ground);

// The same, as a picture of the given size in Qt's pixels made at the
// screen's device pixel ratio (a window that composes its children's ground
// itself); null while a compositor runs.
QPixmap groundWithoutCompositor(QSize size, const QPixmap& companionPicture, const QString& opacityText,
                                const QColor& ground, qreal ratio = 1);

} // namespace tamsel::desk
