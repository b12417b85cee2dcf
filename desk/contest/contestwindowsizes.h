#pragma once

// What the contest window's files share: the design sizes of its parts, in
// pixels of a 1366 x 768 screen, and the fonts of its displays.

#include <QFont>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>

namespace tamsel::contest::sizes {

constexpr QSize kClockBox(944, 308);
constexpr QSize kHundredthsBox(193, 90);
constexpr QSize kSpeakerBox(683, 60);
constexpr int kTitleFontSize = 36;
constexpr int kSpeakerFontSize = 30;
constexpr QSize kPanelSize(640, 236);
constexpr int kButtonSize = 56;
constexpr int kButtonIconSize = 40;
constexpr int kStatusFontSize = 10;

inline int scaled(double v, double by)
{
    return int(std::lround(v * by));
}

inline QFont displayFont(int pointSize)
{
    QFont f(QStringLiteral("黑体"));
    f.setBold(true);
    f.setPointSize(std::max(pointSize, 1));
    return f;
}

} // namespace tamsel::contest::sizes
