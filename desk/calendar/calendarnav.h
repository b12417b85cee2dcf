#pragma once

#include <QDate>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tamsel {

// The month shown and its selected day; the window keeps to 1901-2049.
struct ShownDay {
    int year = 1901;
    int month = 1;
    int day = 1;
    friend bool operator==(const ShownDay&, const ShownDay&) = default;
};

inline constexpr int kFirstShownYear = 1901;
inline constexpr int kLastShownYear = 2049;

// The day the window opens on for a system date: that date, or the nearest
// day of 1901-2049 when the clock lies outside the years the window shows.
ShownDay shownDayFor(QDate today);

// The toolbar's buttons ↑ ← → ↓ S.
enum class ToolbarAction { PreviousYear, PreviousMonth, NextMonth, NextYear, FontPanel };

// What a press on the toolbar strip at x twips runs. The ranges are tested
// one after the other, so x = 336 runs both of the first two.
std::vector<ToolbarAction> toolbarActionsAt(double xTwips);

// The day after a toolbar action; the font panel leaves it alone.
ShownDay applyToolbarAction(ShownDay shown, ToolbarAction action);

// Key codes the grid answers.
enum GridKey { kKeyPageUp = 33, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40 };

// The day after a key press on the grid; other keys change nothing.
ShownDay applyGridKey(ShownDay shown, int keyCode);

// A press on the grid at pixel (x, y): nothing on the week header, else the
// day under the pointer if there is one in the month.
struct GridHit {
    bool onHeader = false;
    std::optional<int> day;
};
GridHit hitGrid(const ShownDay& shown, double x, double y, double headerTextHeight, double cellWidth,
                double cellHeight);

// The font panel's size box: 8 < v < 40 is taken; anything else is refused
// with the message and the box then reads "11".
struct FontSizeAnswer {
    bool accepted = false;
    double size = 0;
};
FontSizeAnswer checkFontSize(QStringView boxText);
inline const QString kFontSizeRefusal = QStringLiteral("字体大小范围8-40");
inline const QString kFontSizeFallback = QStringLiteral("11");

// The stored calendar font size when Qt can draw it, else the default 12.
double drawableFontSize(double stored);

// Where the pointer is relative to the window's edge, in scale units.
// Exactly 3 units from an edge is neither.
enum class PointerZone { Inside, Edge, Neither };
PointerZone pointerZone(double x, double y, double scaleWidth, double scaleHeight);

// The window's drawing scale: units per pixel on each axis. At the design
// size the client area is 479.182 x 377.942 units for 491 x 396 pixels.
struct SurfaceScale {
    double x = 479.182 / 491.0;
    double y = 377.942 / 396.0;
    friend bool operator==(const SurfaceScale&, const SurfaceScale&) = default;
};

inline constexpr int kNormalWidth = 491; // 7365 twips
inline constexpr int kNormalHeight = 396; // 5940 twips
inline constexpr int kRolledUpHeight = 69; // 1040 twips

// The enlarged window: 17/20 of the screen, centred on it, and its scale.
QRect enlargedGeometry(const QRect& screen);
SurfaceScale enlargedScale(const QRect& screen, const QSize& enlarged);

// The restored window at the top right of the screen.
QRect topRightGeometry(const QRect& screen, const QSize& size);

// Where the controls go for a window of this size and scale (pixels).
struct WindowLayout {
    QRect fontCombo;
    QRect fontSizeBox;
    QRect toolbar;
    QRect grid;
    QRect enlargeLabel;
    QPoint heading;
    int reminderTop = 8;
};
WindowLayout layoutWindow(const QSize& window, const SurfaceScale& scale);

} // namespace tamsel
