#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tamsel::contest {

// The announcement of the results list: rows go down under the speaker
// line, half a speaker line apart, in columns from W / 20. Every row is
// whole on the screen: columns are as wide as the widest row, a smaller
// font is taken when the rows do not fit, down to the smallest size still
// read from the back of a hall, and what does not fit then goes on pages.

// The speaker line and window the rows are measured against.
struct AnnounceFrame {
    double width = 0; // window's drawing width W
    double height = 0; // drawing height H
    double speakerTop = 0; // T
    double speakerHeight = 0; // Hs, at the speaker line's font size
};

// How the rows are measured: the speaker line's font size (the largest the
// rows take) and, for a size in points, a line's height and a text's width.
struct AnnounceFont {
    double points = 0;
    std::function<double(double points)> lineHeight;
    std::function<double(const QString& text, double points)> width;
};

struct AnnouncedLine {
    QPointF at; // top-left
    QString text;
    friend bool operator==(const AnnouncedLine&, const AnnouncedLine&) = default;
};

struct Announcement {
    std::vector<AnnouncedLine> lines; // the rows of this page
    double points = 0; // the rows' font size
    int page = 0; // 0-based, within [0, pages)
    int pages = 1;
    AnnouncedLine pageLine; // "第 2/4 页" at the bottom right; empty on a single page
    double lastColumnX = 0; // left over in the print cursor
};

// The smallest line readable from the back of a hall: 1/40 of the screen height.
inline constexpr double kReadableLineFraction = 1.0 / 40;

// Lays out `page` (clamped to the pages there are) of `list`.
Announcement announce(const QStringList& list, const AnnounceFrame& frame, const AnnounceFont& font, int page = 0);

// "第 p/n 页", p counted from 1.
QString pageText(int page, int pages);

} // namespace tamsel::contest
