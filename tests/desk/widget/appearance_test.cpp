/*
 * Tests the widget's look and feel helpers as tables of inputs and expected results: scroll values
 * to stored text colours and back, the opacity list's text to an alpha and picture effect, pointer
 * positions to regions of a 491-wide widget and the caption button rows and notice line they give,
 * the settings panel's field checks, and the font list. Each parameterised suite feeds its rows
 * through a single assertion body, so a new case is one more row.
 */
#include "desk/widget/fieldchecks.h"
#include "desk/widget/fontchoices.h"
#include "desk/widget/opacityrule.h"
#include "desk/widget/pointerregions.h"
#include "desk/widget/textcolours.h"

#include <gtest/gtest.h>

using namespace tamsel::desk;

namespace {

// A row of the colour table; colour is nullopt for a scroll value that has no stored colour.
struct ColourCase {
    int value;
    std::optional<qint64> colour;
};

class TextColours : public ::testing::TestWithParam<ColourCase> {};

} // namespace

TEST_P(TextColours, ScrollValueGivesItsStoredColour)
{
    const ColourCase& c = GetParam();
    // The caption is checked even for values without a colour (0, 49, -3), since it only joins the
    // fixed text with the number.
    EXPECT_EQ(textColourForScroll(c.value), c.colour) << c.value;
    EXPECT_EQ(textColourCaption(c.value), QStringLiteral("界面字体颜色") + QString::number(c.value));
    // The reverse lookup can only be checked where a colour exists.
    if (c.colour) {
        EXPECT_EQ(scrollForTextColour(*c.colour), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextColours,
                         ::testing::Values(ColourCase{1, 0x000000}, ColourCase{6, 0xFFFFFF}, ColourCase{13, 0x004000},
                                           ColourCase{28, 0x0000FF}, ColourCase{37, 0x404080},
                                           ColourCase{47, 0x80FFFF},
                                           // the last one is the widget's see-through key colour
                                           ColourCase{48, 12648447}, ColourCase{0, std::nullopt},
                                           ColourCase{49, std::nullopt}, ColourCase{-3, std::nullopt}));

TEST(TextColours, EveryValueHasItsOwnColour)
{
    // Each value in the range must give a colour that maps back to that same value, so no two
    // scroll values share a colour.
    for (int v = kFirstTextColour; v <= kLastTextColour; ++v) {
        ASSERT_TRUE(textColourForScroll(v)) << v;
        EXPECT_EQ(scrollForTextColour(*textColourForScroll(v)), v);
    }
    EXPECT_EQ(scrollForTextColour(33023), 40); // the design orange
    // A colour not in the table has no scroll value.
    EXPECT_EQ(scrollForTextColour(0x123456), std::nullopt);
}

namespace {

// One opacity list entry, whether the built-in picture is being restored, and the expected effect;
// alpha is only compared when setsAlpha is set.
struct OpacityCase {
    const char* text;
    bool restore;
    bool setsAlpha;
    int alpha;
    bool clamped;
    bool full;
    bool widgetLoses;
};

class Opacity : public ::testing::TestWithParam<OpacityCase> {};

} // namespace

TEST_P(Opacity, RuleOfTheTransparencyList)
{
    const OpacityCase& c = GetParam();
    const OpacityEffect e = opacityRule(QString::fromUtf8(c.text), c.restore);
    EXPECT_EQ(e.setsAlpha, c.setsAlpha) << c.text;
    if (c.setsAlpha) {
        EXPECT_EQ(e.alpha, c.alpha) << c.text;
    }
    EXPECT_EQ(e.clamped, c.clamped) << c.text;
    EXPECT_EQ(e.full, c.full) << c.text;
    EXPECT_EQ(e.widgetLosesPicture, c.widgetLoses) << c.text;
}

// The alphas match percent × 255 / 100 rounded half to even: 10 gives 25.5 → 26, 30 gives 76.5 →
// 76, 50 gives 127.5 → 128. Only 100 is full, and a full setting keeps the widget's picture.
INSTANTIATE_TEST_SUITE_P(
    Table, Opacity,
    ::testing::Values(OpacityCase{"10", false, true, 26, false, false, true},
                      OpacityCase{"30", false, true, 76, false, false, true},
                      OpacityCase{"50", false, true, 128, false, false, true},
                      OpacityCase{"70", false, true, 178, false, false, true},
                      OpacityCase{"90", false, true, 230, false, false, true},
                      OpacityCase{"100", false, true, 255, false, true, false},
                      // the built-in picture keeps the widget's own picture
                      OpacityCase{"70", true, true, 178, false, false, false},
                      // "0" and no number leave the alpha alone
                      OpacityCase{"0", false, false, 0, false, false, true},
                      OpacityCase{"abc", false, false, 0, false, false, true},
                      OpacityCase{"", true, false, 0, false, false, false},
                      // typed values outside the list are brought into 1-100
                      OpacityCase{"250", false, true, 255, true, true, false},
                      OpacityCase{"-40", false, true, 3, true, false, true},
                      OpacityCase{"0.2", false, true, 3, true, false, true},
                      OpacityCase{"65%", false, true, 166, false, false, true}));

namespace {

// A pointer position and which of the five region flags classifyPointer must set for it.
struct RegionCase {
    double x, y;
    bool inside, outside, title, minimise, close;
};

class Regions : public ::testing::TestWithParam<RegionCase> {};

} // namespace

TEST_P(Regions, PointerOnTheWidget)
{
    const RegionCase& c = GetParam();
    const PointerRegion r = classifyPointer({c.x, c.y}, 491);
    EXPECT_EQ(r.inside, c.inside) << c.x << "," << c.y;
    EXPECT_EQ(r.outside, c.outside) << c.x << "," << c.y;
    EXPECT_EQ(r.titleRow, c.title) << c.x << "," << c.y;
    EXPECT_EQ(r.onMinimise, c.minimise) << c.x << "," << c.y;
    EXPECT_EQ(r.onClose, c.close) << c.x << "," << c.y;
}

// With width 491: x 1 and 492 are outside and x 2 is neither, y 348 is outside, and y 2 is neither
// inside nor outside yet still on the title row. The title row reaches y 22 but not 23. Minimise
// covers x 411 to 440 and close 441 to 481, that is W − 80 to W − 51 and W − 50 to W − 10.
INSTANTIATE_TEST_SUITE_P(Table, Regions,
                         ::testing::Values(RegionCase{100, 100, true, false, false, false, false},
                                           RegionCase{1, 100, false, true, false, false, false},
                                           RegionCase{2, 100, false, false, false, false, false}, // on the line
                                           RegionCase{492, 100, false, true, false, false, false},
                                           RegionCase{100, 348, false, true, false, false, false},
                                           RegionCase{100, 10, true, false, true, false, false},
                                           RegionCase{411, 2, false, false, true, true, false},
                                           RegionCase{440, 22, true, false, true, true, false}, // W - 51 is minimise
                                           RegionCase{441, 12, true, false, true, false, true},
                                           RegionCase{481, 12, true, false, true, false, true},
                                           RegionCase{482, 12, true, false, true, false, false},
                                           RegionCase{441, 23, true, false, false, false, false}));

TEST(CaptionRows, HoverAndPress)
{
    // x 420 and 460 at y 10 fall in the minimise and close spans of the table above.
    const PointerRegion onMin = classifyPointer({420, 10}, 491);
    const PointerRegion onClose = classifyPointer({460, 10}, 491);
    const PointerRegion body = classifyPointer({200, 200}, 491);
    // A CaptionRows pair lists the minimise row then the close row; the extra parentheses keep the
    // brace list's comma from splitting the macro arguments.
    EXPECT_EQ(hoverRows(onMin), (CaptionRows{kButtonRowHover, kButtonRowNormal}));
    EXPECT_EQ(hoverRows(onClose), (CaptionRows{kButtonRowNormal, kButtonRowHover}));
    // Away from both buttons no rows are given.
    EXPECT_EQ(hoverRows(body), CaptionRows{});
    EXPECT_EQ(pressedRows(onMin), (CaptionRows{kButtonRowPressed, kButtonRowNormal}));
    EXPECT_EQ(pressedRows(onClose), (CaptionRows{kButtonRowNormal, kButtonRowPressed}));
}

namespace {

// expected is nullopt when the notice line is left alone, otherwise the line hoverHint must give.
struct HintCase {
    const char* name;
    QPointF at;
    const char* reminder;
    bool alert;
    std::optional<HintLine> expected;
};

class Hint : public ::testing::TestWithParam<HintCase> {};

// kIn lies inside the 491-wide widget and kOut lies beyond its right edge.
const QPointF kIn(200, 200);
const QPointF kOut(600, 200);

} // namespace

TEST_P(Hint, NoticeLineOnHover)
{
    const HintCase& c = GetParam();
    EXPECT_EQ(hoverHint(classifyPointer(c.at, 491), QString::fromUtf8(c.reminder), c.alert), c.expected) << c.name;
}

// Inside, the alert text comes before the reminder. Outside, a reminder or an alert gives a
// default HintLine, while with neither nothing is given; on the edge line nothing is given even
// with both.
INSTANTIATE_TEST_SUITE_P(
    Table, Hint,
    ::testing::Values(HintCase{"nothing to show", kIn, "", false, std::nullopt},
                      HintCase{"nothing to hide", kOut, "", false, std::nullopt},
                      HintCase{"reminder inside", kIn, "明天：妈妈生日", false, HintLine{true, QStringLiteral("明天：妈妈生日")}},
                      HintCase{"reminder outside", kOut, "明天：妈妈生日", false, HintLine{}},
                      HintCase{"alert alone", kIn, "", true, HintLine{true, QStringLiteral("红色警报时间！")}},
                      HintCase{"alert and reminder", kIn, "明天：妈妈生日", true,
                               HintLine{true, QStringLiteral("红色警报时间！明天：妈妈生日")}},
                      HintCase{"alert outside", kOut, "", true, HintLine{}},
                      HintCase{"on the edge line", QPointF(2, 200), "明天", true, std::nullopt}));

// The settings panel's typed fields refuse what cannot work.
TEST(FieldChecks, OpacityIsAWholePercentage)
{
    // Leading zeros are accepted, so "050" is 50.
    for (const char* ok : {"1", "10", "70", "100", "050"})
        EXPECT_EQ(opacityRefusal(QString::fromLatin1(ok)), std::nullopt) << ok;
    // Signs, spaces, decimals, exponents, a letter O and values outside 1 to 100 all get the same
    // refusal text.
    for (const char* junk : {"-50", "0", "101", "250", "", "5O", "12.5", " 50", "1e2", "+50"})
        EXPECT_EQ(opacityRefusal(QString::fromLatin1(junk)), QStringLiteral("透明度请填1到100的整数")) << junk;
    // Full-width digits are refused, though the text is not compared.
    EXPECT_NE(opacityRefusal(QStringLiteral("５０")), std::nullopt); // full-width digits
}

TEST(FieldChecks, ShutdownTimeIsATimeOfDay)
{
    // Only two digits per field in HH:MM:SS within 00:00:00 to 23:59:59 pass.
    for (const char* ok : {"00:00:00", "23:59:59", "07:30:00", "19:05:09"})
        EXPECT_EQ(shutdownTimeRefusal(QString::fromLatin1(ok)), std::nullopt) << ok;
    // A one-digit hour, a missing seconds field and empty fields are refused just as out-of-range
    // values are.
    for (const char* junk : {"99:99:99", "24:00:00", "12:60:00", "12:00:60", "7:30:00", "::", "12:3:", "", "12:00"})
        EXPECT_EQ(shutdownTimeRefusal(QString::fromLatin1(junk)), QStringLiteral("关机时间请填00:00:00到23:59:59"))
            << junk;
    // A single full-width digit among ASCII ones is enough to refuse.
    EXPECT_NE(shutdownTimeRefusal(QStringLiteral("1２:00:00")), std::nullopt);
}

TEST(FieldChecks, TextKeepsOnlyWhatGbkHolds)
{
    // Chinese punctuation such as "·" and "（）" is kept unchanged and brings no refusal.
    const StorableText plain = storableText(QStringLiteral("Tamsel生日·考试（一）"));
    EXPECT_EQ(plain.kept, QStringLiteral("Tamsel生日·考试（一）"));
    EXPECT_EQ(plain.refusal, std::nullopt);
    const StorableText emoji = storableText(QStringLiteral("生日😀快乐😀🎂"));
    EXPECT_EQ(emoji.kept, QStringLiteral("生日快乐"));
    // The dropped characters are named in the order met, each once: "😀" appears twice in the input
    // but once in the refusal.
    EXPECT_EQ(emoji.refusal, QStringLiteral("“😀🎂”无法保存，已去掉"));
    // Characters outside GBK that are no emoji, and a lone surrogate.
    EXPECT_EQ(storableText(QStringLiteral("a한b")).kept, QStringLiteral("ab"));
    // A lone high surrogate is dropped along with the characters GBK cannot hold.
    EXPECT_EQ(storableText(QString(QChar(0xD83D)) + u'x').kept, QStringLiteral("x"));
}

TEST(FontChoices, DesignFacesFirstThenEachFamilyOnce)
{
    // Foundry tags in brackets mark variants of one family, and "dejavu sans" differs from "DejaVu
    // Sans" only in case.
    const QStringList installed{QStringLiteral("Nimbus Sans [urw]"), QStringLiteral("Nimbus Sans [UKWN]"),
                                QStringLiteral("DejaVu Sans"),       QStringLiteral("黑体"),
                                QStringLiteral("Noto Sans CJK SC"),  QStringLiteral("dejavu sans"),
                                QStringLiteral("Fixed [Misc]"),      QStringLiteral("Fixed [Sony]"),
                                QStringLiteral("[bracketed]")};
    // 黑体 and 宋体 lead whether installed or not, and the installed 黑体 is not listed again. Bracketed
    // tags are stripped, families appear once under their first spelling, the rest keep install
    // order, and a name that is only brackets stays as it is.
    EXPECT_EQ(fontChoices(installed),
              (QStringList{QStringLiteral("黑体"), QStringLiteral("宋体"), QStringLiteral("Nimbus Sans"),
                           QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Fixed"),
                           QStringLiteral("[bracketed]")}));
    // With no fonts installed the two design faces remain.
    EXPECT_EQ(fontChoices({}), (QStringList{QStringLiteral("黑体"), QStringLiteral("宋体")}));
}
