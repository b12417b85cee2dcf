/*
 * Builds the countdown widget's seventeen text labels from a fixed twips layout and keeps their
 * fonts, colours, visibility and alignment in step. The constructor makes each label a child of
 * the given parent: plain QLabels for the reminder and notice lines, and a fitting WidgetText for
 * the rest. The number's font is the master, and syncFonts copies only its family and bold flag to
 * the labels of kSynced. Text changes go through setText, so an unchanged text causes no repaint.
 */
#include "desk/widget/widgetface.h"

#include "desk/widget/storedcolour.h"
#include "desk/widget/twips.h"

#include <QPainter>
#include <QPalette>

#include <cmath>

namespace tamsel::desk {
namespace {

// One label of the design: its twips rectangle, point size, alignment, stored colour, whether it
// starts visible, and its first text.
struct LabelSpec {
    int left, top, width, height;
    double points;
    Qt::Alignment align;
    qint64 colour;
    bool visible;
    const char16_t* text;
};

// Design layout in twips; sizes in points at 96 dpi.
constexpr std::array<LabelSpec, WidgetFace::Count> kLayout{{
    {821, 390, 1695, 975, 36, Qt::AlignLeft, kShadowGrey, false, u"距离"},             // LeadWordShadow
    {720, 360, 1575, 975, 36, Qt::AlignHCenter, kDefaultTextColour, true, u"距离"},    // LeadWord
    {2383, 335, 4995, 615, 21.75, Qt::AlignHCenter, kShadowGrey, true, u""},           // EventTitleShadow
    {2520, 315, 4635, 615, 21.75, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // EventTitle
    {2423, 876, 4995, 615, 21.75, Qt::AlignHCenter, kShadowGrey, true, u""},           // EventDateShadow
    {2880, 840, 4035, 615, 21.75, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // EventDate
    {1680, 1320, 4815, 2895, 150, Qt::AlignHCenter, kLightGrey, true, u""},            // NumberLightShadow
    {1680, 1320, 4815, 2895, 150, Qt::AlignHCenter, kShadowGrey, true, u""},           // NumberShadow
    {1440, 1320, 4815, 2895, 150, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // Number
    {6180, 3120, 960, 900, 42, Qt::AlignLeft, kShadowGrey, false, u"天"},              // UnitShadow
    {6000, 3060, 1095, 1095, 42, Qt::AlignHCenter, kDefaultTextColour, true, u"天"},   // Unit
    {360, 3330, 1290, 975, 30.75, Qt::AlignHCenter, kShadowGrey, true, u""},           // PrefixShadow
    {120, 3330, 1695, 855, 30.75, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // Prefix
    {1542, 4300, 4335, 735, 24, Qt::AlignHCenter, kShadowGrey, true, u""},             // DetailShadow
    {1620, 4290, 4095, 735, 24, Qt::AlignHCenter, kDefaultTextColour, true, u"00小时00分00秒"}, // Detail
    {360, 4080, 6615, 615, 14.25, Qt::AlignLeft, 192, true, u""},                      // Reminder
    {360, 4800, 6495, 360, 12, Qt::AlignLeft, 255, false, u""},                        // NoticeLine
}};

// The labels setTextColour recolours: the seven foreground texts. The shadows, the reminder and
// the notice line keep their layout colours.
constexpr WidgetFace::Id kForeground[] = {WidgetFace::LeadWord, WidgetFace::EventTitle, WidgetFace::EventDate,
                                          WidgetFace::Number, WidgetFace::Unit, WidgetFace::Prefix,
                                          WidgetFace::Detail};

// The labels that follow the number's font, in the order they are updated.
constexpr WidgetFace::Id kSynced[] = { WidgetFace::EventDate, WidgetFace::Unit, WidgetFace::LeadWord,
    WidgetFace::Prefix, WidgetFace::Detail, WidgetFace::EventTitle, WidgetFace::NumberLightShadow,
    WidgetFace::NumberShadow, WidgetFace::UnitShadow, WidgetFace::LeadWordShadow, WidgetFace::PrefixShadow,
    WidgetFace::EventTitleShadow, WidgetFace::EventDateShadow, WidgetFace::DetailShadow };

// A widget text drawn as the classic Chinese faces place it: the em box
// starts at the top of the label whatever the installed face's line
// spacing, and a text too wide for its label is set smaller instead of
// being cut off; a long title no further than a readable size, then it is
// shortened with "…".
class WidgetText final : public QLabel {
public:
    WidgetText(const QString& text, QWidget* parent, bool mayElide)
        : QLabel(text, parent)
        , m_mayElide(mayElide)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (text().isEmpty())
            return;
        const FittedText fitted = WidgetFace::fitText(font(), text(), width(), m_mayElide);
        const QFont& f = fitted.font;
        const QString& t = fitted.text;
        // The em comes from the label's font, not the fitted one; 0.86 of it gives the baseline,
        // which is 172 for the number's 200-pixel font.
        const int em = font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
        const int advance = QFontMetrics(f).horizontalAdvance(t);
        int x = 0;
        // Left alignment draws from x = 0. Centred and right-aligned text is placed by the fitted
        // advance, so a shrunk text is centred at its new width.
        if (alignment() & Qt::AlignHCenter)
            x = (width() - advance) / 2;
        else if (alignment() & Qt::AlignRight)
            x = width() - advance;
        // Shrunk text stays on the line of the full-size text.
        const int baseline = int(std::lround(em * 0.86));
        QPainter p(this);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(x, baseline, t);
    }

private:
    bool m_mayElide;
};

void setColour(QLabel* label, const QColor& colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

int pixelsForPoints(double points)
{
    // Points become pixels at 96 dpi: the number's 150 points become 200 pixels, and the titles'
    // 21.75 points become 29.
    return int(std::lround(points * 96.0 / 72.0));
}

} // namespace

WidgetFace::WidgetFace(QWidget* parent)
{
    for (int i = 0; i < Count; ++i) {
        const LabelSpec& design = kLayout[size_t(i)];
        const bool wraps = i == Reminder || i == NoticeLine;
        // The number and its shadows shrink as far as they must; a count
        // of days is never shortened.
        const bool number = i == Number || i == NumberLightShadow || i == NumberShadow;
        QLabel* label = wraps ? new QLabel(QString::fromUtf16(design.text), parent)
                              : new WidgetText(QString::fromUtf16(design.text), parent, !number);
        // Twips divide down by 15, so the number's 1440, 1320, 4815, 2895 becomes a 321-by-193
        // rectangle at 96, 88.
        label->setGeometry(twipsRect(design.left, design.top, design.width, design.height));
        // AlignTop is joined to every design alignment, so text starts at the label's top edge.
        label->setAlignment(design.align | Qt::AlignTop);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAutoFillBackground(false);
        label->setWordWrap(false);
        // Only the reminder uses 宋体; every other label starts in bold 黑体 until the number's font
        // is changed and synced.
        QFont font(i == Reminder ? QStringLiteral("宋体") : QStringLiteral("黑体"));
        font.setPixelSize(pixelsForPoints(design.points));
        font.setBold(true);
        label->setFont(font);
        // The reminder's stored 192 and the notice line's stored 255 read as red 192 and red 255,
        // with no green or blue.
        setColour(label, fromStoredColour(design.colour));
        label->setVisible(design.visible);
        m_labels[size_t(i)] = label;
    }
    // Some labels are long and wrap words in the reminder and notice lines.
    m_labels[Reminder]->setWordWrap(true);
}

FittedText WidgetFace::fitText(const QFont& font, const QString& text, int width, bool mayElide)
{
    FittedText fitted{font, text};
    const int em = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    if (advance <= width || advance <= 0)
        return fitted;
    // The size scales the em by how far the text overshoots: a 200-pixel number 400 pixels wide in
    // a 321-pixel label is set at 160.
    int size = std::max(1, em * width / advance);
    // A shortenable text stops at 20 pixels, or at its own em if that is smaller. A 29-pixel title
    // 600 pixels wide in a 309-pixel label would scale to 14; it is held at 20 and then cut with
    // "…" to fit 309.
    if (mayElide)
        size = std::max(size, std::min(em, kReadablePixels));
    fitted.font.setPixelSize(size);
    if (mayElide)
        fitted.text = QFontMetrics(fitted.font).elidedText(text, Qt::ElideRight, width);
    return fitted;
}

bool WidgetFace::setText(Id id, const QString& text)
{
    QLabel* label = m_labels[id];
    if (label->text() == text)
        return false;
    label->setText(text);
    return true;
}

void WidgetFace::setVisible(Id id, bool visible)
{
    // isVisibleTo the parent reads the label's own shown or hidden state, so the call is skipped
    // when nothing would change, even while the parent is hidden.
    if (m_labels[id]->isVisibleTo(m_labels[id]->parentWidget()) != visible)
        m_labels[id]->setVisible(visible);
}

void WidgetFace::setTextColour(const QColor& colour)
{
    for (Id id : kForeground)
        setColour(m_labels[id], colour);
}

void WidgetFace::hideShadows()
{
    for (Id id : { NumberLightShadow, NumberShadow, UnitShadow, LeadWordShadow, PrefixShadow, EventTitleShadow,
             EventDateShadow, DetailShadow })
        setVisible(id, false);
}

void WidgetFace::showShadows(bool shadowOption, bool ageOption)
{
    setVisible(NumberLightShadow, true);
    setVisible(NumberShadow, true);
    setVisible(UnitShadow, true);
    // Of the shadows, only the lead word's follows the options: it shows with the shadow option
    // and not in age mode. The detail shadow copies whether the detail itself is shown.
    setVisible(LeadWordShadow, shadowOption && !ageOption);
    setVisible(PrefixShadow, true);
    setVisible(EventTitleShadow, true);
    setVisible(EventDateShadow, true);
    setVisible(DetailShadow, m_labels[Detail]->isVisibleTo(m_labels[Detail]->parentWidget()));
}

void WidgetFace::syncFonts()
{
    // Each synced label keeps its own pixel size; only the family and bold flag come from the
    // number.
    const QFont master = m_labels[Number]->font();
    for (Id id : kSynced) {
        QFont f = m_labels[id]->font();
        f.setFamily(master.family());
        f.setBold(master.bold());
        m_labels[id]->setFont(f);
    }
}

void WidgetFace::setBold(bool bold)
{
    QFont f = m_labels[Number]->font();
    f.setBold(bold);
    m_labels[Number]->setFont(f);
    syncFonts();
}

void WidgetFace::setFontFace(const QString& face)
{
    QFont f = m_labels[Number]->font();
    f.setFamily(face);
    m_labels[Number]->setFont(f);
    syncFonts();
}

void WidgetFace::setAgeLayout(bool age)
{
    // Ages right-align the number and its two shadows. The unit and its shadow change text only
    // when setText finds a difference.
    const Qt::Alignment numberAlign = (age ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop;
    for (Id id : {Number, NumberLightShadow, NumberShadow})
        m_labels[id]->setAlignment(numberAlign);
    const QString unit = age ? QStringLiteral("岁") : QStringLiteral("天");
    setText(Unit, unit);
    setText(UnitShadow, unit);
}

} // namespace tamsel::desk
