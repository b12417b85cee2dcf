#include "desk/contest/announcement.h"

#include <QRectF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tamsel::contest;

namespace {

// A font whose every character is a square em of 4/3 pixel per point
// (Chinese characters are about that), digits and Latin half as wide.
AnnounceFont squareFont(double points)
{
    AnnounceFont f;
    f.points = points;
    f.lineHeight = [](double p) { return p * 4 / 3; };
    f.width = [](const QString& text, double p) {
        double w = 0;
        for (QChar c : text)
            w += (c.unicode() < 0x80 ? 0.5 : 1.0) * p * 4 / 3;
        return w;
    };
    return f;
}

QRectF rowBox(const AnnouncedLine& line, const AnnounceFont& font, double points)
{
    return { line.at, QSizeF(font.width(line.text, points), font.lineHeight(points)) };
}

// What an operator's list holds: numbered records of names up to 16 characters.
QStringList records(int count)
{
    const QString longName = QStringLiteral("欧阳明月清风细雨朝霞晚照春华秋实");
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << QStringLiteral("%1#%2:0:4:59:7").arg(i).arg(longName.left(2 + (i * 7) % 15));
    return list;
}

TEST(Announce, AFewShortRowsKeepTheSpeakerSizeAndTheWideColumns)
{
    // Rows step 40 + 30 = 70 from the speaker line's top at 220; the seventh
    // still ends above the bottom margin (768 - 768 / 40), the eighth opens a
    // column 8 speaker lines on.
    const AnnounceFont font = squareFont(30);
    QStringList list;
    for (int i = 1; i <= 8; ++i)
        list << QString::number(i);
    const Announcement a = announce(list, AnnounceFrame { 1366, 768, 220, 60 }, font);
    const double first = 1366.0 / 20;
    const double second = first + 8 * 60;
    std::vector<AnnouncedLine> expected;
    for (int i = 0; i < 7; ++i)
        expected.push_back({ { first, 220.0 + 70 * i }, QString::number(i + 1) });
    expected.push_back({ { second, 220 }, QStringLiteral("8") });
    EXPECT_EQ(a.lines, expected);
    EXPECT_EQ(a.points, 30);
    EXPECT_EQ(a.pages, 1);
    EXPECT_TRUE(a.pageLine.text.isEmpty());
    EXPECT_DOUBLE_EQ(a.lastColumnX, second);
}

// The screens a projector has, 30 and 99 speakers, the speaker line where
// the layout puts it and moved about: on every page every row is whole on
// the screen, no two rows meet, each row shows once, and the size is never
// above the speaker line's nor below the readable one.
TEST(Announce, EveryRowIsWholeOnTheScreenOnceAndApart)
{
    struct Case {
        double width, height, top, speakerHeight, points;
    };
    const Case cases[] = {
        { 1024, 768, 768.0 * 28 / 88, 60, 30 },
        { 1366, 768, 768.0 * 28 / 88, 60, 30 },
        { 1920, 1080, 1080.0 * 28 / 88, 60, 30 },
        { 3840, 2160, 2160.0 * 28 / 88, 120, 60 },
        { 1920, 1080, 1060, 60, 30 }, // the speaker line moved down to the bottom
        { 1366, 768, 240, 80, 50 }, // a speaker font made large with Shift+Right
    };
    for (const Case& c : cases) {
        for (int count : { 30, 99 }) {
            SCOPED_TRACE(QStringLiteral("%1x%2 top %3, %4 rows").arg(c.width).arg(c.height).arg(c.top).arg(count).toStdString());
            const AnnounceFont font = squareFont(c.points);
            const QStringList list = records(count);
            const AnnounceFrame frame { c.width, c.height, c.top, c.speakerHeight };
            const int pages = announce(list, frame, font).pages;
            QStringList seen;
            for (int page = 0; page < pages; ++page) {
                const Announcement a = announce(list, frame, font, page);
                EXPECT_EQ(a.page, page);
                EXPECT_LE(a.points, c.points);
                EXPECT_GE(font.lineHeight(a.points), c.height * kReadableLineFraction);
                std::vector<QRectF> boxes;
                for (const AnnouncedLine& l : a.lines)
                    boxes.push_back(rowBox(l, font, a.points));
                if (pages > 1) {
                    EXPECT_EQ(a.pageLine.text, pageText(page, pages));
                    boxes.push_back(rowBox(a.pageLine, font, a.points));
                }
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    EXPECT_TRUE(QRectF(0, 0, c.width, c.height).contains(boxes[i])) << i;
                    for (std::size_t j = i + 1; j < boxes.size(); ++j)
                        EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
                }
                for (const AnnouncedLine& l : a.lines)
                    seen << l.text;
            }
            EXPECT_EQ(seen, list);
        }
    }
}

TEST(Announce, RowsShrinkBeforeTheyGoOnPages)
{
    // 26 long rows at 1920 x 1080: 10 fit at the speaker's 30 points, all
    // of them at a smaller size that is still readable: one page.
    const AnnounceFont font = squareFont(30);
    const Announcement a = announce(records(26), AnnounceFrame { 1920, 1080, 1080.0 * 28 / 88, 60 }, font);
    EXPECT_EQ(a.pages, 1);
    EXPECT_LT(a.points, 30);
    EXPECT_GE(font.lineHeight(a.points), 1080 * kReadableLineFraction);
    EXPECT_EQ(a.lines.size(), 26u);
}

TEST(Announce, PagesAreTurnedWithinTheirRange)
{
    const AnnounceFont font = squareFont(30);
    const AnnounceFrame frame { 1024, 768, 768.0 * 28 / 88, 60 };
    const QStringList list = records(99);
    const Announcement first = announce(list, frame, font);
    ASSERT_GT(first.pages, 1);
    EXPECT_EQ(first.pageLine.text, QStringLiteral("第 1/%1 页").arg(first.pages));
    EXPECT_EQ(first.lines.front().text, list.front());
    const Announcement beyond = announce(list, frame, font, first.pages + 5);
    EXPECT_EQ(beyond.page, first.pages - 1);
    EXPECT_EQ(beyond.lines.back().text, list.back());
    EXPECT_EQ(announce(list, frame, font, -3).page, 0);
}

TEST(Announce, ARowWiderThanTheScreenAtTheReadableSizeIsShrunkWhole)
{
    const AnnounceFont font = squareFont(30);
    const QString wide = QString(60, QChar(0x4E00));
    const Announcement a = announce({ wide }, AnnounceFrame { 1024, 768, 240, 60 }, font);
    ASSERT_EQ(a.lines.size(), 1u);
    EXPECT_LE(a.lines[0].at.x() + font.width(wide, a.points), 1024);
    EXPECT_GE(a.lines[0].at.x(), 0);
}

TEST(Announce, AnEmptyListPrintsNothing)
{
    const Announcement a = announce({}, AnnounceFrame { 800, 600, 100, 40 }, squareFont(30));
    EXPECT_TRUE(a.lines.empty());
    EXPECT_EQ(a.pages, 1);
    EXPECT_DOUBLE_EQ(a.lastColumnX, 40);
}

} // namespace
