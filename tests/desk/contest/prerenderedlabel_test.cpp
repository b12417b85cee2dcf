// The clock's labels draw their digits from ready images: what shows must be
// what a plain label shows, in the colour and font of the moment.

#include "desk/contest/prerenderedlabel.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using tamsel::contest::PrerenderedLabel;

namespace {

QImage paintedBy(QLabel& label, const QString& text, const QFont& font, QColor ink)
{
    label.setText(text);
    label.setFont(font);
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Window, Qt::white);
    label.setPalette(p);
    label.setAutoFillBackground(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.resize(700, 220);
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many inked pixels of a have no inked pixel of b within one pixel of
// their place: glyphs may land a pixel apart, but no stroke may be missing,
// extra or moved.
int unmatchedInk(const QImage& a, const QImage& b)
{
    const auto inked = [](const QImage& image, int x, int y) {
        return image.valid(x, y) && qGray(image.pixel(x, y)) < 128;
    };
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!inked(a, x, y))
                continue;
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = inked(b, x + dx, y + dy);
            n += !matched;
        }
    return n;
}

int pixelsOf(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour.rgb();
    return n;
}

QFont clockFont(int points)
{
    QFont f(QStringLiteral("黑体"));
    f.setBold(true);
    f.setPointSize(points);
    return f;
}

} // namespace

TEST(PrerenderedLabel, ShowsWhatAPlainLabelShows)
{
    struct Case {
        QString text;
        int points;
    };
    const Case cases[] = {
        { QStringLiteral("0:12:34"), 96 },
        { QStringLiteral(":07"), 120 },
        { QStringLiteral("时间到！"), 80 }, // characters the cache never made beforehand
        { QStringLiteral("<b>1</b>:00"), 60 }, // rich text: drawn as a plain label draws it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QLabel plain;
        PrerenderedLabel ready;
        const QImage expected = paintedBy(plain, c.text, clockFont(c.points), Qt::darkBlue);
        const QImage shown = paintedBy(ready, c.text, clockFont(c.points), Qt::darkBlue);
        ASSERT_EQ(shown.size(), expected.size());
        const int inked = pixelsOf(expected, Qt::darkBlue);
        ASSERT_GT(inked, 500) << "the plain label drew the text";
        EXPECT_LT(unmatchedInk(shown, expected), inked / 200);
        EXPECT_LT(unmatchedInk(expected, shown), inked / 200);
    }
}

TEST(PrerenderedLabel, FollowsTheColourAndTheFontAfterTheFirstPaint)
{
    PrerenderedLabel label;
    const QImage red = paintedBy(label, QStringLiteral(":88"), clockFont(72), Qt::red);
    ASSERT_GT(pixelsOf(red, Qt::red), 500);

    const QImage green = paintedBy(label, QStringLiteral(":88"), clockFont(72), Qt::green);
    EXPECT_EQ(pixelsOf(green, Qt::red), 0) << "no digit kept its old colour";
    EXPECT_GT(pixelsOf(green, Qt::green), 500);

    const QImage larger = paintedBy(label, QStringLiteral(":88"), clockFont(144), Qt::green);
    EXPECT_GT(pixelsOf(larger, Qt::green), 2 * pixelsOf(green, Qt::green)) << "the digits grew with the font";
}
