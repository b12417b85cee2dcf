#pragma once

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QRawFont>

#include <optional>

namespace tamsel::contest {

// A one-line label that draws its text from images of its characters, made
// once per font and colour. The clock's digits are so large that Qt's glyph
// cache passes them by and FreeType would outline and fill every glyph again
// on each of the hundred changes a second; copying a ready image costs a
// fraction of that. Plain text on one line, in characters of the label's own
// font; anything else is drawn as a QLabel draws it.
class PrerenderedLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Glyph {
        QPixmap image;
        QPointF origin; // where the pen stands, inside the image
        qreal advance = 0;
        bool ownFont = false; // drawn in the label's font, not a fallback
    };
    // What the glyph images were made with.
    struct Look {
        QFont font;
        QColor ink;
        qreal pixelRatio = 0;
        bool operator==(const Look&) const = default;
    };
    void keepGlyphsFresh();
    const Glyph& glyph(QChar c);
    bool drawsItself();

    Look m_look;
    QHash<QChar, Glyph> m_glyphs;
    std::optional<QRawFont> m_ownFont;
};

} // namespace tamsel::contest
