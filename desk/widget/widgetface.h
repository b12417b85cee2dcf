#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <array>

namespace tamsel::desk {

// A text as a label of the widget draws it: the font may be smaller, the
// text shortened.
struct FittedText {
    QFont font;
    QString text;
};

// The text labels of the countdown widget, laid out in twips as the widget
// was designed (15 twips to a pixel). Shadows come before their foreground
// labels so that the foreground is drawn over them.
class WidgetFace {
public:
    enum Id {
        Label11,    // shadow of the lead word
        Label4_0,   // lead word "距离"
        Label13_0,  // shadow of the event title
        Label7,     // event title
        Label14_0,  // shadow of the event date
        Label2_0,   // event date
        Label8,     // second shadow of the number
        Label9,     // shadow of the number
        Label1_0,   // the large number; carries the master font
        Label10,    // shadow of the unit
        Label3_0,   // unit "天" / "岁"
        Label12_0,  // shadow of the direction word
        Label5,     // direction word
        Label15,    // shadow of the detail line
        Label6_0,   // detail line
        Label52,    // schedule reminder
        Label16,    // red notice line
        Count
    };

    explicit WidgetFace(QWidget* parent);

    QLabel* operator[](Id id) const { return m_labels[id]; }

    // Sets a label's text; returns whether it changed (labels repaint only then).
    bool setText(Id id, const QString& text);
    void setVisible(Id id, bool visible);

    // The foreground colour of every text label (not the shadows).
    void setTextColour(const QColor& colour);

    // Flat text hides the eight shadow labels; shadowed text shows them.
    void pingmian();
    void liti(bool shadowOption, bool ageOption);

    // Copies the face and bold flag of Label1(0) to the other widget texts.
    void syncfonts();
    void applybold(bool bold);
    void setFontFace(const QString& face);

    // A text wider than its label: smaller, and when it may be shortened no
    // smaller than a readable size, with "…" for what does not fit.
    static constexpr int kReadablePixels = 20;
    static FittedText fitText(const QFont& font, const QString& text, int width, bool mayElide);

    // The number and its shadows centred with the unit "天", or
    // right-aligned with "岁" for an age.
    void setAgeLayout(bool age);

private:
    std::array<QLabel*, Count> m_labels{};
};

} // namespace tamsel::desk
