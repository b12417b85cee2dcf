/*
 * Places the contest window's elements from the current drawing size, its size at the last
 * initialisation and screen factors taken against a 1366 x 768 design. Positions follow the
 * drawing size directly, while the two display boxes grow with the screen factors times the growth
 * since initialisation. It also gives the interface scale for large screens and the title's refit
 * after a text or font change.
 */
#include "desk/contest/contestlayout.h"

#include "common/text/numbers.h"

#include <algorithm>
#include <cmath>

namespace tamsel::contest {
namespace {

constexpr double kDesignWidth = 1366.0;
constexpr double kDesignHeight = 768.0;
constexpr int kTwipsPerPixel = 15;

// Positions and sizes are whole pixels; fractions round as the form runtime rounds them.
int px(double v)
{
    // Ties go to the even integer: 2.5 becomes 2, 3.5 becomes 4.
    return int(text::roundHalfEven(v));
}

} // namespace

ScreenFactors screenFactors(QSize screenPixels)
{
    return { screenPixels.width() / kDesignWidth, screenPixels.height() / kDesignHeight };
}

ContestLayout layOutContest(const LayoutInput& in)
{
    const double w = in.drawing.width();
    const double h = in.drawing.height();
    // A window not yet initialised keeps its proportions at one to one.
    const double rw = in.initial.width() > 0 ? w / in.initial.width() : 1.0;
    const double rh = in.initial.height() > 0 ? h / in.initial.height() : 1.0;
    const auto [sx, sy] = in.factors;

    ContestLayout l;
    // On a 1366 x 768 drawing with both factors 1 and no growth: x 170.75 rounds to 171, y 307.2
    // to 307, size 944 x 308.
    l.clock = QRect(px(w / 8), px(h * 12 / 30), px(sx * 944 * rw), px(sy * 308 * rh));
    // Font sizes scale with sx only and are floored: sx 1.4 gives 210.
    l.clockFontSize = int(std::floor(sx * 150));
    // The hundredths box starts where the clock box ends; both its width and height scale with sy.
    l.hundredths = QRect(l.clock.left() + l.clock.width(), px(h * 15 / 30), px(sy * 193 * rh), px(sy * 90 * rh));
    l.hundredthsFontSize = int(std::floor(sx * 75));
    l.title = QRect(QPoint(px((w - in.title.width()) / 2), px(h * 14 / 88)), in.title);
    l.speaker = QRect(px((w - in.speaker.width()) / 2), px(h * 28 / 88), px(w / 2), in.speaker.height());
    const int row = px(h * 22 / 30);
    l.settings = { px(w * 20 / 50), row };
    l.reset = { px(w * 24 / 50), row };
    l.record = { px(w * 28 / 50), row };
    l.stop = { px(w * 34 / 50), row };
    l.start = { px(w * 40 / 50), row };
    l.panel = { px(w / 100), px(h * 2 / 3) };
    return l;
}

double interfaceScale(QSize screenPixels)
{
    // The smaller of the two ratios wins: 3840 x 2160 gives 2, 2560 x 1080 gives 1, 1366 x 768 is
    // raised to 1.
    return std::max(1.0, std::min(screenPixels.width() / 1920.0, screenPixels.height() / 1080.0));
}

TitleFit fitTitle(int textHeight, double fontSize, int characters, int drawingWidth)
{
    TitleFit f;
    // Example: textHeight 20 and fontSize 16 give 15 × 20 × 16 / 80 = 60; each character then
    // takes 60 pixels, and a title wider than the drawing starts at 0 instead of being centred.
    f.height = int(std::floor(double(kTwipsPerPixel) * textHeight * fontSize / 80));
    f.width = f.height * characters;
    f.left = f.width > drawingWidth ? 0 : (drawingWidth - f.width) / 2;
    return f;
}

} // namespace tamsel::contest
