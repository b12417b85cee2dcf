/*
 * Checks the labels that WidgetFace places on a host widget: their geometry, texts, fonts and
 * colours, how its calls switch shadows on and off, font syncing, change reporting from setText
 * and how fitText fits long texts. The tests also check the stored-colour conversion, which keeps
 * red in the low byte. Each test builds a fresh face on a host that is never shown, so visibility
 * is checked relative to the host.
 */
#include "desk/widget/storedcolour.h"
#include "desk/widget/widgetface.h"

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tamsel::desk;
using Face = WidgetFace;

namespace {

// The eight shadow labels the shadow tests loop over.
const Face::Id kShadows[] = {Face::NumberLightShadow, Face::NumberShadow, Face::UnitShadow, Face::LeadWordShadow,
                             Face::PrefixShadow, Face::EventTitleShadow, Face::EventDateShadow, Face::DetailShadow};

// isVisibleTo asks whether the label would show once the host shows, which works while the host
// itself stays hidden.
bool visible(QWidget& host, Face& face, Face::Id id)
{
    return face[id]->isVisibleTo(&host);
}

} // namespace

TEST(WidgetFace, LayoutFollowsTheDesignInTwips)
{
    QWidget host;
    Face face(&host);
    EXPECT_EQ(face[Face::Number]->geometry(), QRect(96, 88, 321, 193));
    EXPECT_EQ(face[Face::LeadWord]->text(), QStringLiteral("距离"));
    EXPECT_EQ(face[Face::Detail]->text(), QStringLiteral("00小时00分00秒"));
    EXPECT_EQ(face[Face::Number]->font().pixelSize(), 200); // 150 pt at 96 dpi
    EXPECT_EQ(face[Face::Reminder]->font().family(), QStringLiteral("宋体"));
    EXPECT_FALSE(visible(host, face, Face::NoticeLine));
    EXPECT_EQ(face[Face::NumberShadow]->palette().color(QPalette::WindowText), fromStoredColour(kShadowGrey));
    EXPECT_EQ(face[Face::Number]->palette().color(QPalette::WindowText), QColor(255, 128, 0));
}

TEST(WidgetFace, SwitchingShadowOffHidesAllEightShadows)
{
    QWidget host;
    Face face(&host);
    // The first argument turns shadows on; with the second false, all eight shadows must be
    // visible.
    face.showShadows(true, false);
    for (Face::Id id : kShadows)
        EXPECT_TRUE(visible(host, face, id)) << id;
    face.hideShadows();
    for (Face::Id id : kShadows)
        EXPECT_FALSE(visible(host, face, id)) << id;
    // Back on: the lead word's shadow only without the age option, and the
    // detail's shadow only with the detail.
    face.setVisible(Face::Detail, false);
    // With Detail hidden and the second argument true, the lead word's and the detail's shadows
    // stay hidden while the number's shadow shows.
    face.showShadows(true, true);
    EXPECT_FALSE(visible(host, face, Face::LeadWordShadow));
    EXPECT_FALSE(visible(host, face, Face::DetailShadow));
    EXPECT_TRUE(visible(host, face, Face::NumberShadow));
}

TEST(WidgetFace, SyncfontsCopiesFaceAndBoldButNotSizes)
{
    QWidget host;
    Face face(&host);
    // Face and bold spread to labels and shadows alike, but each label keeps its own pixel size;
    // the notice line keeps its own family and stays bold.
    face.setFontFace(QStringLiteral("宋体"));
    face.setBold(false);
    for (Face::Id id : {Face::EventDate, Face::Prefix, Face::DetailShadow, Face::NumberLightShadow}) {
        EXPECT_EQ(face[id]->font().family(), QStringLiteral("宋体")) << id;
        EXPECT_FALSE(face[id]->font().bold()) << id;
    }
    EXPECT_EQ(face[Face::Prefix]->font().pixelSize(), 41); // 30.75 pt keeps its size
    EXPECT_EQ(face[Face::NoticeLine]->font().family(), QStringLiteral("黑体"));
    EXPECT_TRUE(face[Face::NoticeLine]->font().bold());
}

TEST(WidgetFace, SetTextReportsChangesOnly)
{
    QWidget host;
    Face face(&host);
    // setText returns true only when the text differs from what the label already shows; a repeat
    // of "18" returns false.
    EXPECT_TRUE(face.setText(Face::Number, QStringLiteral("18")));
    EXPECT_FALSE(face.setText(Face::Number, QStringLiteral("18")));
}

TEST(StoredColour, BlueGreenRedOrder)
{
    // Stored value 255 fills only the low byte and comes back as pure red, so the byte order is
    // blue, green, red from high to low.
    EXPECT_EQ(fromStoredColour(255), QColor(255, 0, 0));
    EXPECT_EQ(fromStoredColour(kKeyColour), QColor(255, 255, 192));
    EXPECT_EQ(toStoredColour(QColor(128, 128, 128)), kShadowGrey);
}

namespace {

// How many pixel rows of the label carry ink: the height of the drawn text.
int inkRows(QLabel* label)
{
    // grab renders the unshown label offscreen. A row counts once as soon as any pixel in it has
    // alpha above 128, so the result is the height of the ink, not its area.
    const QImage drawn = label->grab().toImage();
    int rows = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) > 128) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST(WidgetFace, AVeryLongTitleIsShortenedAtAReadableSize)
{
    QWidget host;
    Face face(&host);
    QLabel* title = face[Face::EventTitle];
    face.setText(Face::EventTitle, QStringLiteral("考试"));
    const int full = inkRows(title);
    // The two-character title, drawn at its full size, gives the reference height, which must
    // exceed 15 rows.
    ASSERT_GT(full, 15);

    const QString longName = QString(80, QChar(u'考'));
    face.setText(Face::EventTitle, longName);
    // An 80-character title must still draw at least two thirds of that height, e.g. 20 rows if
    // the reference is 30.
    EXPECT_GE(inkRows(title), full * 2 / 3); // not a hairline
    // With true, fitText may shorten the text: the font stays at or above kReadablePixels, the
    // text ends in an ellipsis and its advance fits the label's width.
    const FittedText fitted = Face::fitText(title->font(), longName, title->width(), true);
    EXPECT_GE(fitted.font.pixelSize(), Face::kReadablePixels);
    EXPECT_TRUE(fitted.text.endsWith(QChar(u'…')));
    EXPECT_LE(QFontMetrics(fitted.font).horizontalAdvance(fitted.text), title->width());

    // A big number shrinks as far as it must and is never shortened.
    const QString days = QStringLiteral("1234567");
    // With false, the text is never shortened; only the font shrinks, until "1234567" fits the
    // number label's width.
    const FittedText number = Face::fitText(face[Face::Number]->font(), days, face[Face::Number]->width(), false);
    EXPECT_EQ(number.text, days);
    EXPECT_LE(QFontMetrics(number.font).horizontalAdvance(days), face[Face::Number]->width());
}
