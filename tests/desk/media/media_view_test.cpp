/*
 * Checks the embedded picture and tray icon resources by reading them straight from their resource
 * paths, which hold the same bytes exportResource writes. Pictures must be JPEGs of a given size
 * that decode, and the icon must hold a 16 × 16 image with a clear corner.
 */
#include "desk/media/mediaresource.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// The embedded bytes, exactly as exportResource would write them.
QByteArray embedded(tamsel::MediaId id)
{
    tamsel::initMediaResources();
    QFile file(tamsel::mediaEntry(static_cast<int>(id))->resourcePath);
    // An unreadable resource gives empty bytes, which then fail the format and size checks below.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct PictureRow {
    tamsel::MediaId id;
    QSize size;
    qsizetype maxBytes;
};

class Picture : public ::testing::TestWithParam<PictureRow> {};

TEST_P(Picture, IsAJpegOfItsSizeThatDecodes)
{
    QByteArray bytes = embedded(GetParam().id);
    EXPECT_LE(bytes.size(), GetParam().maxBytes);
    QBuffer buffer(&bytes);
    // With no file name, the reader decides the format from the content; size() comes from the
    // header, before read() decodes the whole image.
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), GetParam().size);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Media, Picture,
                         ::testing::Values(PictureRow{tamsel::MediaId::Background, QSize(1920, 1200), 600 * 1024},
                                           PictureRow{tamsel::MediaId::Border, QSize(60, 166), 64 * 1024}));

TEST(TrayIcon, HoldsADecodable16PixelImageWithATransparentCorner)
{
    QByteArray bytes = embedded(tamsel::MediaId::TrayIcon);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    ASSERT_GE(reader.imageCount(), 1);
    QImage small;
    // Every image in the icon must decode, and the last 16 × 16 one is kept.
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "image " << i;
        if (image.size() == QSize(16, 16))
            small = image;
    }
    ASSERT_FALSE(small.isNull()) << "no 16 x 16 image";
    // The corner pixel must be fully transparent and a pixel near the middle fully opaque.
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(8, 12)), 255);
}

} // namespace
