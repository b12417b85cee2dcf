/*
 * Tests that BackgroundPicture decodes its source once for the largest size requested and hands
 * the same pixmap to smaller requests, comparing cacheKey values to tell reused pixmaps from new
 * ones. A new source drops the cached pixmap, and a missing or unreadable file yields a null
 * pixmap.
 */
#include "desk/start/backgroundpicture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tamsel::desk::BackgroundPicture;

namespace {

class BackgroundPictureTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // A photo-sized picture, left half red and right half blue.
    QString photo(const char* name, const char* format)
    {
        // Red and blue halves let a test tell scaling of the whole picture apart from cropping.
        QImage image(1920, 1200, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter(&image).fillRect(960, 0, 960, 1200, Qt::blue);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

} // namespace

TEST_F(BackgroundPictureTest, DecodedAtTheSizeShownAndSharedBySmallerWindows)
{
    BackgroundPicture picture;
    picture.setSource(photo("a.jpg", "JPG"));
    const QPixmap shown = picture.forSize({491, 349});
    ASSERT_EQ(shown.size(), QSize(491, 349));
    // The whole picture, squeezed: red on the left, blue on the right.
    const QImage image = shown.toImage();
    EXPECT_GT(qRed(image.pixel(10, 170)), 200);
    EXPECT_GT(qBlue(image.pixel(480, 170)), 200);
    // A panel smaller than the companion gets the very same pixels.
    EXPECT_EQ(picture.forSize({484, 324}).cacheKey(), shown.cacheKey());
}

TEST_F(BackgroundPictureTest, ALargerWindowDecodesItAgainAtItsSize)
{
    BackgroundPicture picture;
    picture.setSource(photo("b.png", "PNG"));
    ASSERT_EQ(picture.forSize({491, 349}).size(), QSize(491, 349));
    // Each side grows to the largest value asked for so far: width 800 from this call and height
    // 349 from the first. The later, smaller request then gets that same 800 × 349 pixmap.
    EXPECT_EQ(picture.forSize({800, 300}).size(), QSize(800, 349));
    EXPECT_EQ(picture.forSize({491, 349}).size(), QSize(800, 349));
}

TEST_F(BackgroundPictureTest, ANewSourceForgetsTheOldPicture)
{
    BackgroundPicture picture;
    picture.setSource(photo("c.jpg", "JPG"));
    const qint64 first = picture.forSize({100, 100}).cacheKey();
    picture.setSource(photo("d.png", "PNG"));
    EXPECT_NE(picture.forSize({100, 100}).cacheKey(), first);
}

TEST_F(BackgroundPictureTest, NoPictureForAMissingOrUnreadableFile)
{
    BackgroundPicture picture;
    // With no source set, there is nothing to decode.
    EXPECT_TRUE(picture.forSize({491, 349}).isNull());
    picture.setSource(dir.filePath(QStringLiteral("missing.jpg")));
    EXPECT_TRUE(picture.forSize({491, 349}).isNull());
    QFile garbage(dir.filePath(QStringLiteral("garbage.jpg")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture");
    garbage.close();
    picture.setSource(garbage.fileName());
    EXPECT_TRUE(picture.forSize({491, 349}).isNull());
}
