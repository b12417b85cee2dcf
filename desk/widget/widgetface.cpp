#include "desk/widget/widgetface.h"

#include "desk/widget/storedcolour.h"
#include "desk/widget/twips.h"

#include <QPainter>
#include <QPalette>

#include <cmath>

namespace tamsel::desk {
namespace {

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
    {821, 390, 1695, 975, 36, Qt::AlignLeft, kShadowGrey, false, u"距离"},             // Label11
    {720, 360, 1575, 975, 36, Qt::AlignHCenter, kDefaultTextColour, true, u"距离"},    // Label4(0)
    {2383, 335, 4995, 615, 21.75, Qt::AlignHCenter, kShadowGrey, true, u""},           // Label13(0)
    {2520, 315, 4635, 615, 21.75, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // Label7
    {2423, 876, 4995, 615, 21.75, Qt::AlignHCenter, kShadowGrey, true, u""},           // Label14(0)
    {2880, 840, 4035, 615, 21.75, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // Label2(0)
    {1680, 1320, 4815, 2895, 150, Qt::AlignHCenter, kLightGrey, true, u""},            // Label8
    {1680, 1320, 4815, 2895, 150, Qt::AlignHCenter, kShadowGrey, true, u""},           // Label9
    {1440, 1320, 4815, 2895, 150, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // Label1(0)
    {6180, 3120, 960, 900, 42, Qt::AlignLeft, kShadowGrey, false, u"天"},              // Label10
    {6000, 3060, 1095, 1095, 42, Qt::AlignHCenter, kDefaultTextColour, true, u"天"},   // Label3(0)
    {360, 3330, 1290, 975, 30.75, Qt::AlignHCenter, kShadowGrey, true, u""},           // Label12(0)
    {120, 3330, 1695, 855, 30.75, Qt::AlignHCenter, kDefaultTextColour, true, u""},    // Label5
    {1542, 4300, 4335, 735, 24, Qt::AlignHCenter, kShadowGrey, true, u""},             // Label15
    {1620, 4290, 4095, 735, 24, Qt::AlignHCenter, kDefaultTextColour, true, u"00小时00分00秒"}, // Label6(0)
    {360, 4080, 6615, 615, 14.25, Qt::AlignLeft, 192, true, u""},                      // Label52
    {360, 4800, 6495, 360, 12, Qt::AlignLeft, 255, false, u""},                        // Label16
}};

constexpr WidgetFace::Id kForeground[] = {WidgetFace::Label4_0, WidgetFace::Label7, WidgetFace::Label2_0,
                                          WidgetFace::Label1_0, WidgetFace::Label3_0, WidgetFace::Label5,
                                          WidgetFace::Label6_0};

// The labels that follow Label1(0)'s font, in the order they are updated.
constexpr WidgetFace::Id kSynced[] = {WidgetFace::Label2_0, WidgetFace::Label3_0, WidgetFace::Label4_0,
                                      WidgetFace::Label5, WidgetFace::Label6_0, WidgetFace::Label7,
                                      WidgetFace::Label8, WidgetFace::Label9, WidgetFace::Label10,
                                      WidgetFace::Label11, WidgetFace::Label12_0, WidgetFace::Label13_0,
                                      WidgetFace::Label14_0, WidgetFace::Label15};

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
        const int em = font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
        const int advance = QFontMetrics(f).horizontalAdvance(t);
        int x = 0;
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
    return int(std::lround(points * 96.0 / 72.0));
}

} // namespace

WidgetFace::WidgetFace(QWidget* parent)
{
    for (int i = 0; i < Count; ++i) {
        const LabelSpec& design = kLayout[size_t(i)];
        const bool wraps = i == Label52 || i == Label16;
        // The number and its shadows shrink as far as they must; a count
        // of days is never shortened.
        const bool number = i == Label1_0 || i == Label8 || i == Label9;
        QLabel* label = wraps ? new QLabel(QString::fromUtf16(design.text), parent)
                              : new WidgetText(QString::fromUtf16(design.text), parent, !number);
        label->setGeometry(twipsRect(design.left, design.top, design.width, design.height));
        label->setAlignment(design.align | Qt::AlignTop);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAutoFillBackground(false);
        label->setWordWrap(false);
        QFont font(i == Label52 ? QStringLiteral("宋体") : QStringLiteral("黑体"));
        font.setPixelSize(pixelsForPoints(design.points));
        font.setBold(true);
        label->setFont(font);
        setColour(label, fromStoredColour(design.colour));
        label->setVisible(design.visible);
        m_labels[size_t(i)] = label;
    }
    // Some labels are long and wrap words in the reminder and notice lines.
    m_labels[Label52]->setWordWrap(true);
}

FittedText WidgetFace::fitText(const QFont& font, const QString& text, int width, bool mayElide)
{
    FittedText fitted{font, text};
    const int em = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    if (advance <= width || advance <= 0)
        return fitted;
    int size = std::max(1, em * width / advance);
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
    if (m_labels[id]->isVisibleTo(m_labels[id]->parentWidget()) != visible)
        m_labels[id]->setVisible(visible);
}

void WidgetFace::setTextColour(const QColor& colour)
{
    for (Id id : kForeground)
        setColour(m_labels[id], colour);
}

void WidgetFace::pingmian()
{
    for (Id id : {Label8, Label9, Label10, Label11, Label12_0, Label13_0, Label14_0, Label15})
        setVisible(id, false);
}

void WidgetFace::liti(bool shadowOption, bool ageOption)
{
    setVisible(Label8, true);
    setVisible(Label9, true);
    setVisible(Label10, true);
    setVisible(Label11, shadowOption && !ageOption);
    setVisible(Label12_0, true);
    setVisible(Label13_0, true);
    setVisible(Label14_0, true);
    setVisible(Label15, m_labels[Label6_0]->isVisibleTo(m_labels[Label6_0]->parentWidget()));
}

void WidgetFace::syncfonts()
{
    const QFont master = m_labels[Label1_0]->font();
    for (Id id : kSynced) {
        QFont f = m_labels[id]->font();
        f.setFamily(master.family());
        f.setBold(master.bold());
        m_labels[id]->setFont(f);
    }
}

void WidgetFace::applybold(bool bold)
{
    QFont f = m_labels[Label1_0]->font();
    f.setBold(bold);
    m_labels[Label1_0]->setFont(f);
    syncfonts();
}

void WidgetFace::setFontFace(const QString& face)
{
    QFont f = m_labels[Label1_0]->font();
    f.setFamily(face);
    m_labels[Label1_0]->setFont(f);
    syncfonts();
}

void WidgetFace::setAgeLayout(bool age)
{
    const Qt::Alignment numberAlign = (age ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop;
    for (Id id : {Label1_0, Label8, Label9})
        m_labels[id]->setAlignment(numberAlign);
    const QString unit = age ? QStringLiteral("岁") : QStringLiteral("天");
    setText(Label3_0, unit);
    setText(Label10, unit);
}

} // namespace tamsel::desk
