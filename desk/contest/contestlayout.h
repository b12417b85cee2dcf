#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tamsel::contest {

// The contest window's proportions were drawn for a 1366 x 768 screen; the
// factors scale the two display fonts and boxes to the screen it stands on.
struct ScreenFactors {
    double sx = 1.0;
    double sy = 1.0;
};
ScreenFactors screenFactors(QSize screenPixels);

// What the layout starts from: the current drawing size (W, H), the size
// remembered when the window was last initialised (W0, H0), the screen
// factors, and the boxes the layout keeps in size.
struct LayoutInput {
    QSize drawing;
    QSize initial;
    ScreenFactors factors;
    QSize title; // the contest title's size (kept)
    QSize speaker; // the speaker line's size before this layout (its height is kept)
};

// Where the layout puts each element. Buttons and the settings panel only move.
struct ContestLayout {
    QRect clock;
    int clockFontSize = 0;
    QRect hundredths;
    int hundredthsFontSize = 0;
    QRect title;
    QRect speaker;
    QPoint settings, reset, record, stop, start;
    QPoint panel;
};

ContestLayout layOutContest(const LayoutInput& in);

// The title, the speaker line, the buttons, the settings panel and the
// printed lines have fixed sizes, right for screens up to 1920 x 1080; on a
// bigger one (a 4K projector) they grow by this factor, so that they take
// the share of the screen they take at 1080p. At least 1.
double interfaceScale(QSize screenPixels);

// The contest title refitted after a change of its text or font size:
// textHeight is the height of a text line in the window's current font (in
// pixels), fontSize the title's font size.
struct TitleFit {
    int left = 0;
    int width = 0;
    int height = 0;
};
TitleFit fitTitle(int textHeight, double fontSize, int characters, int drawingWidth);

// The rounded window's corner radius.
inline constexpr int kCornerRadius = 9;

} // namespace tamsel::contest
