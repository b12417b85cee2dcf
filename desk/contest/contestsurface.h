#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

namespace tamsel::contest {

// What has been printed or drawn on the contest window's surface since the
// last wipe, in order, so that every repaint draws it again.
struct SurfaceItem {
    enum class Kind { Text, Ellipse };
    Kind kind = Kind::Text;
    QPointF at; // Text: top-left of the line; Ellipse: centre
    QString text;
    double fontSize = 10; // points
    unsigned rgb = 0; // 0xRRGGBB: text colour or fill colour
    double radiusX = 0, radiusY = 0;
    bool vote = false; // part of a judge's mark (laid out again when the grid scales)

    friend bool operator==(const SurfaceItem&, const SurfaceItem&) = default;
};

class PrintedSurface {
public:
    void print(QPointF at, const QString& text, double fontSize, unsigned rgb, bool vote = false);
    // An ellipse is always part of a judge's mark.
    void ellipse(QPointF centre, double radiusX, double radiusY, unsigned rgb);
    void wipe() { m_items.clear(); }
    // Takes away every item for which `drop` holds, keeping the others' order.
    template<typename Pred> void removeIf(Pred drop) { std::erase_if(m_items, drop); }
    const std::vector<SurfaceItem>& items() const { return m_items; }

private:
    std::vector<SurfaceItem> m_items;
};

// ----- a judge's vote -------------------------------------------------------------

struct VoteFrame {
    double width = 0; // W
    double height = 0; // H
    double speakerTop = 0; // T
    double speakerHeight = 0; // Hs
    // The grid's size against the speaker line: below 1 when more judges
    // vote than fit at full size (see voteScale). The grid's top stays.
    double scale = 1;
};

inline constexpr unsigned kAgreeRgb = 0x00FF00;
inline constexpr unsigned kOpposeRgb = 0xFF0000;

// Rows of the vote grid: those that start inside the window, 1 to 20.
int voteRows(const VoteFrame& frame);
// The grid's left edge, W / 5: left in the print cursor by a vote.
double voteGridLeft(const VoteFrame& frame);
// The largest grid scale, at most 1, at which the mark of judge
// `highestJudge` (and so of every judge below it) lies whole in the window,
// its label too: labelWidth is the label's width at full size.
double voteScale(qint64 highestJudge, VoteFrame frame, double labelWidth = 0);

struct VoteMark {
    QPointF centre;
    double radiusX = 0, radiusY = 0;
    QPointF labelAt; // top-left of the label text
    QString label; // "n号 赞成" / "n号 反对"; empty for an unknown vote
    double gridLeft = 0; // voteGridLeft(frame)
};

// Judges fill the grid column by column from W / 5, one column 4 speaker
// heights wide, rows 2 speaker heights apart from 1.5 speaker heights under
// the speaker line's top.
VoteMark placeVote(qint64 judge, const QString& label, const VoteFrame& frame);
// The label of a vote: agree or oppose, or nothing for an unknown vote letter.
QString voteLabel(qint64 judge, bool known, bool agree);

} // namespace tamsel::contest
