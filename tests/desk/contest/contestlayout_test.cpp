/*
 * Tests the contest screen's pure layout and hot-key functions with table-driven gtest cases.
 * layOutContest takes a LayoutInput (drawing size, initial size, factors from screenFactors, and
 * title and speaker sizes) and returns the clock, hundredths, title, speaker, button and panel
 * boxes together with two font sizes. fitTitle turns a text height, font size, character count and
 * drawing width into a title box. hotKeyActions maps a key, its modifiers and a HotKeyState to a
 * list of HotKey actions. Small builder functions make the states the key table refers to.
 */
#include "desk/contest/contestkeys.h"
#include "desk/contest/contestlayout.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tamsel::contest;

namespace {

// ----- layout at a screen size -------------------------------------------------------

struct ScreenCase {
    // The size used both as the drawing area and as the screen the factors are computed from.
    QSize screen;
    // Expected fonts. The cases follow 150 at 1366 wide, scaled by width with the fraction dropped
    // (150 × 1920 ÷ 1366 ≈ 210.8 → 210). The hundredths font is half the clock font, so 421 ÷ 2
    // gives 210.
    int clockFont, hundredthsFont;
};
// Names each instance by its screen size in gtest output, so a failing case reads as 1920x1080
// instead of a byte dump.
void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.screen.width() << "x" << c.screen.height();
}

class FullScreenLayout : public ::testing::TestWithParam<ScreenCase> { };

TEST_P(FullScreenLayout, FontsFollowTheScreenWidthAndTheHundredthsSitRightOfTheClock)
{
    const ScreenCase c = GetParam();
    LayoutInput in;
    in.drawing = c.screen;
    // The initial size stays at the design screen, so the cases differ only in the drawing size
    // and the factors taken from it.
    in.initial = QSize(1366, 768);
    in.factors = screenFactors(c.screen);
    in.title = QSize(400, 60);
    in.speaker = QSize(300, 60);
    const ContestLayout l = layOutContest(in);
    EXPECT_EQ(l.clockFontSize, c.clockFont);
    EXPECT_EQ(l.hundredthsFontSize, c.hundredthsFont);
    // The hundredths box begins exactly at the clock box's right edge, with no gap between them.
    EXPECT_EQ(l.hundredths.left(), l.clock.left() + l.clock.width());
    // The clock is inset an eighth of the width, rounded: 1366 ÷ 8 = 170.75 → 171.
    EXPECT_EQ(l.clock.left(), qRound(c.screen.width() / 8.0));
    EXPECT_EQ(l.title.size(), in.title) << "the title keeps its size";
    // The title is centred with integer division: (1366 − 400) ÷ 2 = 483.
    EXPECT_EQ(l.title.left(), (c.screen.width() - 400) / 2);
    // At 1366 wide the speaker box becomes 683 wide, yet it starts at (1366 − 300) ÷ 2 = 533. Its
    // left edge therefore comes from its old width, not its new one.
    EXPECT_EQ(l.speaker.width(), c.screen.width() / 2);
    EXPECT_EQ(l.speaker.left(), (c.screen.width() - 300) / 2) << "centred on its width before the layout";
    EXPECT_EQ(l.speaker.height(), 60);
    // The five buttons stand in one row in their order.
    EXPECT_EQ(l.settings.y(), l.start.y());
    EXPECT_LT(l.settings.x(), l.reset.x());
    EXPECT_LT(l.reset.x(), l.record.x());
    EXPECT_LT(l.record.x(), l.stop.x());
    EXPECT_LT(l.stop.x(), l.start.x());
}

// Four screens from 1024 to 3840 wide, each paired with the fonts it should produce.
INSTANTIATE_TEST_SUITE_P(Screens, FullScreenLayout,
    ::testing::Values(ScreenCase { { 1366, 768 }, 150, 75 }, ScreenCase { { 1920, 1080 }, 210, 105 },
        ScreenCase { { 1024, 768 }, 112, 56 }, ScreenCase { { 3840, 2160 }, 421, 210 }));

TEST(ContestLayout, DesignScreenGivesTheDesignBoxes)
{
    // With the window at the design screen size, the boxes land on fixed pixels. The hundredths
    // box starts at 171 + 944 = 1115, the clock's right edge. Empty title and speaker sizes leave
    // those boxes out of the checks.
    LayoutInput in { QSize(1366, 768), QSize(1366, 768), screenFactors(QSize(1366, 768)), QSize(), QSize() };
    const ContestLayout l = layOutContest(in);
    EXPECT_EQ(l.clock, QRect(171, 307, 944, 308));
    EXPECT_EQ(l.hundredths, QRect(171 + 944, 384, 193, 90));
    EXPECT_EQ(l.start, QPoint(1093, 563));
    EXPECT_EQ(l.panel, QPoint(14, 512));
}

TEST(ContestLayout, ABiggerWindowOnTheSameScreenStretchesTheBoxesNotTheFonts)
{
    // The first size is twice the second in each direction while the factors stay those of
    // 1366×768. The clock box doubles to 944 × 2 = 1888 by 308 × 2 = 616, but its font stays at
    // 150.
    LayoutInput in { QSize(1366, 768), QSize(683, 384), screenFactors(QSize(1366, 768)), QSize(), QSize() };
    const ContestLayout l = layOutContest(in);
    EXPECT_EQ(l.clock.width(), 1888);
    EXPECT_EQ(l.clock.height(), 616);
    EXPECT_EQ(l.clockFontSize, 150);
}

struct TitleCase {
    const char* name;
    int textHeight;
    double fontSize;
    // The inputs fitTitle receives, in order after the text height and font size.
    int characters, drawingWidth;
    TitleFit expected;
};
void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << c.name;
}
class TitleFitting : public ::testing::TestWithParam<TitleCase> { };

TEST_P(TitleFitting, HeightFromTheFontWidthPerCharacter)
{
    const TitleCase& c = GetParam();
    const TitleFit f = fitTitle(c.textHeight, c.fontSize, c.characters, c.drawingWidth);
    EXPECT_EQ(f.height, c.expected.height);
    EXPECT_EQ(f.width, c.expected.width);
    EXPECT_EQ(f.left, c.expected.left);
}

// Every case fits height = font size × text height × 3 ÷ 16 with the fraction dropped, width =
// characters × height, and left = half the spare width, never below 0. For fractionDropped: 21 ×
// 13 × 3 ÷ 16 = 51.19 → 51, width 102, left (800 − 102) ÷ 2 = 349. The tooWide case is 2160 wide
// on a 1366 screen and sits at 0.
INSTANTIATE_TEST_SUITE_P(Titles, TitleFitting,
    ::testing::Values(TitleCase { "centred", 16, 36, 4, 1366, { 467, 432, 108 } },
        TitleCase { "tooWideAtTheLeftEdge", 16, 36, 20, 1366, { 0, 2160, 108 } },
        TitleCase { "justFittingIsCentred", 16, 40, 11, 1322, { 1, 1320, 120 } },
        TitleCase { "fractionDropped", 13, 21, 2, 800, { 349, 102, 51 } }),
    [](const auto& p) { return std::string(p.param.name); });

// ----- hot keys ------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    HotKeyState state;
    std::vector<HotKey> expected;
};
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

HotKeyState loaded()
{
    // The default HotKeyState; every other builder starts from it and changes a few flags.
    return {};
}
HotKeyState running()
{
    // With start, settings and reset turned off, the table expects F1, F8 and F9 to give no
    // action.
    HotKeyState s;
    s.startEnabled = false;
    s.settingsEnabled = false;
    s.resetEnabled = false;
    return s;
}
HotKeyState panelWithOk()
{
    // Panel open with its OK button showing: F8 gives nothing here, but F1 still starts.
    HotKeyState s;
    s.panelVisible = true;
    s.okVisible = true;
    return s;
}
HotKeyState panelAfterOk()
{
    // Panel open with OK gone: Return no longer records, while F4 still does.
    HotKeyState s;
    s.panelVisible = true;
    return s;
}
HotKeyState announcing()
{
    HotKeyState s;
    // Only this state lets PageUp and PageDown turn pages; in the loaded state PageDown gives no
    // action.
    s.announcing = true;
    return s;
}

class HotKeys : public ::testing::TestWithParam<KeyCase> { };

TEST_P(HotKeys, KeyModifiersAndStateGiveTheActions)
{
    const KeyCase& c = GetParam();
    // An empty expected vector means the key produces no action at all in that state.
    EXPECT_EQ(hotKeyActions(c.key, c.modifiers, c.state), c.expected);
}

using H = HotKey;
// Short names for the modifier sets used in the table. Keypad is the flag Qt adds to keys from the
// numeric pad.
const Qt::KeyboardModifiers none = Qt::NoModifier;
const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers alt = Qt::AltModifier;
const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

// Modifiers must match exactly, so Ctrl+Shift+T and Ctrl+D give nothing and plain R and
// main-keyboard minus stay text. The keypad flag is accepted alongside Ctrl on arrows, and on its
// own for Enter, plus and minus.
INSTANTIATE_TEST_SUITE_P(Table, HotKeys,
    ::testing::Values(KeyCase { "F1Starts", Qt::Key_F1, none, loaded(), { H::Start } },
        KeyCase { "F1WhileRunningDoesNothing", Qt::Key_F1, none, running(), {} },
        KeyCase { "F1WithThePanelOpenStillStarts", Qt::Key_F1, none, panelWithOk(), { H::Start } },
        KeyCase { "F5Stops", Qt::Key_F5, none, running(), { H::Stop } },
        KeyCase { "EnterRecords", Qt::Key_Return, none, loaded(), { H::Record } },
        KeyCase { "KeypadEnterRecords", Qt::Key_Enter, keypad, loaded(), { H::Record } },
        KeyCase { "EnterInThePanelDoesNotRecord", Qt::Key_Return, none, panelAfterOk(), {} },
        KeyCase { "F4Records", Qt::Key_F4, none, panelAfterOk(), { H::Record } },
        KeyCase { "F8OpensThePanel", Qt::Key_F8, none, loaded(), { H::OpenPanel } },
        KeyCase { "F8WhileOkIsVisibleDoesNothing", Qt::Key_F8, none, panelWithOk(), {} },
        KeyCase { "F8WhileRunningDoesNothing", Qt::Key_F8, none, running(), {} },
        KeyCase { "F9Resets", Qt::Key_F9, none, loaded(), { H::Reset } },
        KeyCase { "F9WhileRunningDoesNothing", Qt::Key_F9, none, running(), {} },
        KeyCase { "F10Hides", Qt::Key_F10, none, running(), { H::HideButtons } },
        KeyCase { "F11Shows", Qt::Key_F11, none, running(), { H::ShowButtons } },
        KeyCase { "CtrlR", Qt::Key_R, ctrl, loaded(), { H::OpaqueBackground } },
        KeyCase { "PlainRIsText", Qt::Key_R, none, loaded(), {} },
        KeyCase { "CtrlT", Qt::Key_T, ctrl, loaded(), { H::SeeThrough } },
        KeyCase { "CtrlShiftTIsNotCtrlT", Qt::Key_T, ctrl | shift, loaded(), {} },
        KeyCase { "CtrlLeft", Qt::Key_Left, ctrl, loaded(), { H::ClockLeft } },
        KeyCase { "CtrlRight", Qt::Key_Right, ctrl, loaded(), { H::ClockRight } },
        KeyCase { "CtrlUp", Qt::Key_Up, ctrl, loaded(), { H::ClockUp } },
        KeyCase { "CtrlDown", Qt::Key_Down, ctrl, loaded(), { H::ClockDown } },
        KeyCase { "CtrlArrowOnTheKeypad", Qt::Key_Left, ctrl | keypad, loaded(), { H::ClockLeft } },
        KeyCase { "KeypadPlus", Qt::Key_Plus, keypad, loaded(), { H::ClockBigger } },
        KeyCase { "KeypadMinus", Qt::Key_Minus, keypad, loaded(), { H::ClockSmaller } },
        KeyCase { "MainKeyboardMinusIsText", Qt::Key_Minus, none, loaded(), {} },
        KeyCase { "ShiftUp", Qt::Key_Up, shift, loaded(), { H::TitleUp } },
        KeyCase { "ShiftDown", Qt::Key_Down, shift, loaded(), { H::TitleDown } },
        KeyCase { "ShiftLeft", Qt::Key_Left, shift, loaded(), { H::TitleSmaller } },
        KeyCase { "ShiftRight", Qt::Key_Right, shift, loaded(), { H::TitleBigger } },
        KeyCase { "PlainArrowMovesNothing", Qt::Key_Left, none, loaded(), {} },
        KeyCase { "AltN", Qt::Key_N, alt, loaded(), { H::Return } },
        KeyCase { "CtrlK", Qt::Key_K, ctrl, loaded(), { H::OpenLink } },
        KeyCase { "CtrlL", Qt::Key_L, ctrl, running(), { H::CloseLink } },
        KeyCase { "AltM", Qt::Key_M, alt, loaded(), { H::Announce } },
        KeyCase { "AltD", Qt::Key_D, alt, loaded(), { H::LoadTotals } },
        KeyCase { "CtrlDIsNotAltD", Qt::Key_D, ctrl, loaded(), {} },
        KeyCase { "PageDownTurnsAnAnnouncementsPage", Qt::Key_PageDown, none, announcing(), { H::NextPage } },
        KeyCase { "PageUpTurnsBack", Qt::Key_PageUp, none, announcing(), { H::PreviousPage } },
        KeyCase { "PageDownWithoutAnAnnouncementIsTheControls", Qt::Key_PageDown, none, loaded(), {} }),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
