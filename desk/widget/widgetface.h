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
        LeadWordShadow,
        LeadWord, // "距离"
        EventTitleShadow,
        EventTitle,
        EventDateShadow,
        EventDate,
        NumberLightShadow, // light grey
        NumberShadow,
        Number, // carries the master font
        UnitShadow,
        Unit, // "天" / "岁"
        PrefixShadow,
        Prefix, // 还有 / 过去 / 今天 / 就是
        DetailShadow,
        Detail, // "00小时00分00秒"
        Reminder,
        NoticeLine, // red: hover hints and the shutdown notice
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
    void hideShadows();
    void showShadows(bool shadowOption, bool ageOption);

    // Copies the face and bold flag of the number to the other widget texts.
    void syncFonts();
    void setBold(bool bold);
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
