#include "desk/widget/framepaint.h"
#include "desk/widget/skins.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace tamsel::desk;

TEST(Skins, BuiltInBitmapsHaveTheirSizes)
{
    EXPECT_EQ(builtInFrameSkin().size(), QSize(14, 123));
    EXPECT_EQ(builtInButtonStrip().size(), QSize(70, 60));
    // Title rows are blue, the body is white with blue sides.
    const QImage skin = builtInFrameSkin();
    EXPECT_GT(QColor(skin.pixel(7, 30)).blue(), QColor(skin.pixel(7, 30)).red());
    EXPECT_EQ(QColor(skin.pixel(7, 90)), QColor(Qt::white));
    EXPECT_NE(QColor(skin.pixel(0, 90)), QColor(Qt::white));
}

namespace {

struct FrameCase {
    int width, height;
    bool settingsMode;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << (c.settingsMode ? " settings" : " normal");
}

QImage rendered(const FrameCase& c)
{
    QImage window(c.width, c.height, QImage::Format_ARGB32);
    window.fill(Qt::transparent);
    QPainter p(&window);
    paintFrameSkin(p, {c.width, c.height, c.settingsMode, false}, builtInFrameSkin(), builtInButtonStrip());
    return window;
}

// The first unpainted pixel along a line, as text; empty when all are painted.
std::string gapAlong(const QImage& image, QPoint from, QPoint step, int count)
{
    for (int i = 0; i < count; ++i) {
        const QPoint at = from + step * i;
        if (qAlpha(image.pixel(at)) == 0)
            return "gap at " + std::to_string(at.x()) + "," + std::to_string(at.y());
    }
    return {};
}

class Frame : public ::testing::TestWithParam<FrameCase> {};

} // namespace

// In either mode the skin closes around the widget: the outermost row
// and column on every side are painted without a gap between the corners, the title bar fills
// its 26 rows in settings mode, and the middle stays free.
TEST_P(Frame, ClosesAroundTheWindowWithoutGaps)
{
    const FrameCase& c = GetParam();
    const QImage window = rendered(c);
    const int w = c.width;
    const int h = c.height;
    // The window's rounded region cuts the corners off; the sides between
    // them show whole.
    const int corner = 6;
    EXPECT_EQ(gapAlong(window, {corner, h - 1}, {1, 0}, w - 2 * corner), "") << "bottom row";
    EXPECT_EQ(gapAlong(window, {corner, 0}, {1, 0}, w - 2 * corner), "") << "top row";
    EXPECT_EQ(gapAlong(window, {0, corner}, {0, 1}, h - 2 * corner), "") << "left column";
    EXPECT_EQ(gapAlong(window, {w - 1, corner}, {0, 1}, h - 2 * corner), "") << "right column";
    if (c.settingsMode) {
        for (int y = 0; y < 26; ++y)
            EXPECT_EQ(gapAlong(window, {4, y}, {1, 0}, w - 8), "") << "title bar row " << y;
    }
    EXPECT_EQ(qAlpha(window.pixel(w / 2, c.settingsMode ? 40 : h / 2)), 0) << "the middle";
}

INSTANTIATE_TEST_SUITE_P(SizesAndModes, Frame,
    ::testing::Values(FrameCase{491, 349, false}, FrameCase{491, 349, true}));

TEST(FramePaint, NormalModeLeavesTheMiddleSeeThrough)
{
    QImage window(491, 349, QImage::Format_ARGB32);
    window.fill(Qt::transparent);
    {
        QPainter p(&window);
        paintFrameSkin(p, {491, 349, false, false}, builtInFrameSkin(), builtInButtonStrip());
    }
    EXPECT_EQ(qAlpha(window.pixel(245, 170)), 0);
    EXPECT_GT(qAlpha(window.pixel(1, 170)), 0);   // left edge
    EXPECT_GT(qAlpha(window.pixel(245, 347)), 0); // bottom edge
}

TEST(FramePaint, CustomFrameDrawsNoCaptionButtons)
{
    const auto render = [](bool custom) {
        QImage window(491, 349, QImage::Format_ARGB32);
        window.fill(Qt::transparent);
        QPainter p(&window);
        paintFrameSkin(p, {491, 349, true, custom}, builtInFrameSkin(), builtInButtonStrip());
        return window;
    };
    const QImage plain = render(false);
    const QImage custom = render(true);
    // The close button's red face sits at W - 51 .. W - 10 in the title row.
    const QColor closeFace(plain.pixel(491 - 30, 12));
    EXPECT_GT(closeFace.red(), closeFace.blue());
    const QColor customTitle(custom.pixel(491 - 30, 12));
    EXPECT_LE(customTitle.red(), customTitle.blue());
}
