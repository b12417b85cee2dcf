/*
 * Checks the two built-in skin bitmaps and the frame painting of formpaint1. It covers the
 * bitmaps' sizes and sample colours, the rectangles framePieces gives for a 491 by 349 window in
 * normal and settings modes, and what formpaint1 leaves on a transparent ARGB image. Each painting
 * test draws into a freshly cleared image and reads single pixels back, so a pixel's alpha shows
 * whether anything was painted there.
 */
#include "desk/widget/formpaint.h"
#include "desk/widget/skins.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tamsel::desk;

TEST(Skins, BuiltInBitmapsHaveTheirSizes)
{
    EXPECT_EQ(builtInFrameSkin().size(), QSize(14, 123));
    EXPECT_EQ(builtInButtonStrip().size(), QSize(70, 60));
    // Title rows are blue, the body is white with blue sides.
    const QImage skin = builtInFrameSkin();
    // At x 7 the title rows, sampled at y 30, must be bluer than red, while the body at y 90 is
    // pure white; x 0 on the same row is the side and must not be white.
    EXPECT_GT(QColor(skin.pixel(7, 30)).blue(), QColor(skin.pixel(7, 30)).red());
    EXPECT_EQ(QColor(skin.pixel(7, 90)), QColor(Qt::white));
    EXPECT_NE(QColor(skin.pixel(0, 90)), QColor(Qt::white));
}

TEST(FramePieces, NormalAndSettingsModes)
{
    // The fields are width, height, settings mode and custom frame. Normal mode yields seven
    // pieces, and settings mode adds an eighth taken from source rect (10, 0, 6, 68) for the
    // upper-right corner.
    const auto normal = framePieces({491, 349, false, false});
    ASSERT_EQ(normal.size(), 7u);
    EXPECT_EQ(normal[1].destination, QRect(5, 0, 491, 6));
    EXPECT_EQ(normal[2].destination, QRect(3, 1, -16, 348));
    EXPECT_EQ(normal[6].destination, QRect(487, 345, 4, 6));
    const auto settings = framePieces({491, 349, true, false});
    ASSERT_EQ(settings.size(), 8u);
    EXPECT_EQ(settings[1].destination, QRect(4, 0, 484, 26));
    EXPECT_EQ(settings[7].destination, QRect(487, 0, 4, 6));
    EXPECT_EQ(settings[7].source, QRect(10, 0, 6, 68));
}

TEST(Formpaint, NormalModeLeavesTheMiddleSeeThrough)
{
    QImage window(491, 349, QImage::Format_ARGB32);
    window.fill(Qt::transparent);
    {
        QPainter p(&window);
        formpaint1(p, {491, 349, false, false}, builtInFrameSkin(), builtInButtonStrip());
    }
    // The middle pixel (245, 170) keeps alpha 0, while pixels one row or column in from the left
    // and bottom edges are painted.
    EXPECT_EQ(qAlpha(window.pixel(245, 170)), 0);
    EXPECT_GT(qAlpha(window.pixel(1, 170)), 0);   // left edge
    EXPECT_GT(qAlpha(window.pixel(245, 347)), 0); // bottom edge
}

TEST(Formpaint, CustomFrameDrawsNoCaptionButtons)
{
    const auto render = [](bool custom) {
        QImage window(491, 349, QImage::Format_ARGB32);
        window.fill(Qt::transparent);
        QPainter p(&window);
        // Settings mode is on in both renders; only the custom-frame flag differs, so any
        // difference in the title row comes from that flag alone.
        formpaint1(p, {491, 349, true, custom}, builtInFrameSkin(), builtInButtonStrip());
        return window;
    };
    const QImage plain = render(false);
    const QImage custom = render(true);
    // The close button's red face sits at W - 51 .. W - 10 in the title row.
    const QColor closeFace(plain.pixel(491 - 30, 12));
    EXPECT_GT(closeFace.red(), closeFace.blue());
    const QColor customTitle(custom.pixel(491 - 30, 12));
    // With a custom frame the same title pixel is no redder than it is blue, so no red
    // close-button face was drawn there.
    EXPECT_LE(customTitle.red(), customTitle.blue());
}
