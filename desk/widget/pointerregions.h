#pragma once

#include <QPointF>
#include <QString>

#include <optional>

namespace tamsel::desk {

// Where the pointer is on the widget (pixels of the widget, w its width).
// A point on the line between inside and outside is neither.
struct PointerRegion {
    bool inside = false;
    bool outside = false;
    bool titleRow = false;
    bool onMinimise = false;
    bool onClose = false;
};

PointerRegion classifyPointer(QPointF position, int width);

// Rows of the caption-button strip.
inline constexpr int kButtonRowNormal = 0;
inline constexpr int kButtonRowHover = 20;
inline constexpr int kButtonRowPressed = 40;

struct CaptionRows {
    int minimise = kButtonRowNormal;
    int close = kButtonRowNormal;
    friend bool operator==(const CaptionRows&, const CaptionRows&) = default;
};

// The buttons as the pointer hovers over the title bar.
CaptionRows hoverRows(const PointerRegion& region);
// The buttons as a left press at that place shows them.
CaptionRows pressedRows(const PointerRegion& region);

// The red notice line.
struct HintLine {
    bool visible = false;
    QString text;
    friend bool operator==(const HintLine&, const HintLine&) = default;
};

inline constexpr char16_t kRedAlertText[] = u"红色警报时间！";

// What a pointer move does to the notice line: the reminder while the
// pointer is over the widget, the red alert over it; both go when the
// pointer leaves. Nothing (the line is left as it is) when neither applies.
std::optional<HintLine> hoverHint(const PointerRegion& region, const QString& reminder, bool alertActive);

} // namespace tamsel::desk
