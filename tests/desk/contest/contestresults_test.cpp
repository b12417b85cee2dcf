/*
 * Tests how contest results are stored and drawn. Record lines are numbered after the lines
 * already listed, and the text file written from them is GBK with a count line and CRLF endings.
 * Saves go to numbered files, and the first free number at or above a counter is chosen, so
 * earlier files are never overwritten. A failed save returns an error that saveFailedMessage puts
 * beside the file name. A totals file whose first line promises a line count is read back. Votes
 * are placed as ellipses in a column-first grid that can shrink to fit the window, and
 * PrintedSurface is checked for keeping what was drawn until wiped.
 */
#include "common/text/gbk.h"
#include "desk/contest/contestresults.h"
#include "desk/contest/contestsurface.h"
#include "tests/support/filebytes.h"
#include "tests/support/nopermissionoverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSize>
#include <gtest/gtest.h>

#include <ostream>

using tamsel::test::fileBytes;

using namespace tamsel::contest;
using tamsel::text::toGbk;

namespace {

// Writes the whole array to a new or truncated file. It returns true only if the file opens and
// every byte is written; tests use it to seed folders.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// ----- record lines -----------------------------------------------------------------

TEST(RecordLine, CountsEveryLineAlreadyInTheList)
{
    // The instruction list has five lines, so a record appended after it is numbered 6. An empty
    // list starts at 1, and an empty suffix leaves nothing after the time.
    const QStringList list = instructionLines();
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(recordLine(list, QStringLiteral("X"), QStringLiteral("0:4:59"), QStringLiteral(":7")),
        QStringLiteral("6#X:0:4:59:7"));
    EXPECT_EQ(recordLine({}, QStringLiteral("张三"), QStringLiteral("时间到！"), QString()),
        QStringLiteral("1#张三:时间到！"));
    // recordText builds the same text as recordLine, minus the number and hash.
    EXPECT_EQ(recordText(QStringLiteral("人名"), QStringLiteral("0:1:2"), QStringLiteral(":30")),
        QStringLiteral("人名:0:1:2:30"));
}

// ----- file bytes ----------------------------------------------------------------------

struct BytesCase {
    const char* name;
    QStringList list;
    QByteArray expected;
};
void PrintTo(const BytesCase& c, std::ostream* os)
{
    *os << c.name;
}
class ResultsBytes : public ::testing::TestWithParam<BytesCase> { };

// The count line comes first, then each line, every one ending in CRLF and encoded as GBK.
TEST_P(ResultsBytes, CountThenLinesInGbkWithCrLf)
{
    EXPECT_EQ(resultsFileBytes(GetParam().list), GetParam().expected);
}

// An empty list still writes a blank line after its count. A leading empty line is counted but not
// written, so {"", "a"} gives a count of 2 with only a. An empty line further down is written.
INSTANTIATE_TEST_SUITE_P(Lists, ResultsBytes,
    ::testing::Values(BytesCase { "empty", {}, "0\r\n\r\n" },
        BytesCase { "two", { QStringLiteral("1#a:0:1:2:3"), QStringLiteral("b") }, "2\r\n1#a:0:1:2:3\r\nb\r\n" },
        BytesCase { "chinese", { QStringLiteral("张三") }, "1\r\n" + toGbk(QStringLiteral("张三")) + "\r\n" },
        BytesCase { "leadingEmptyLineDropped", { QString(), QStringLiteral("a") }, "2\r\na\r\n" },
        BytesCase {
            "laterEmptyLineKept", { QStringLiteral("a"), QString(), QStringLiteral("b") }, "3\r\na\r\n\r\nb\r\n" }),
    [](const auto& p) { return std::string(p.param.name); });

// ----- saving ----------------------------------------------------------------------------

class ResultsFolder : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString path(int n) const { return QDir(dir.path()).filePath(resultsFileName(n)); }
    // Fills the given numbers with marker bytes so later checks can tell whether a save overwrote
    // them. An ASSERT here ends only this helper, not the test.
    void present(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            ASSERT_TRUE(writeBytes(path(n), "keep " + QByteArray::number(n)));
    }
};

TEST_F(ResultsFolder, NameIsTheContestWordAndTheNumber)
{
    EXPECT_EQ(resultsFileName(0), QStringLiteral("比赛0.txt"));
    EXPECT_EQ(resultsFileName(12), QStringLiteral("比赛12.txt"));
}

TEST_F(ResultsFolder, FirstSaveInAnEmptyFolderWritesNumberZero)
{
    // The second argument is the counter to search from; in an empty folder 0 is free and is used.
    const SaveOutcome out = saveResults(dir.path(), 0, { QStringLiteral("a") });
    ASSERT_TRUE(out.saved) << out.error.toStdString();
    EXPECT_EQ(out.number, 0);
    EXPECT_EQ(fileBytes(path(0)), "1\r\na\r\n");
}

TEST_F(ResultsFolder, WithZeroPresentSavesWriteOneThenTwo)
{
    present({ 0 });
    int counter = 0;
    SaveOutcome first = saveResults(dir.path(), counter, { QStringLiteral("first") });
    ASSERT_TRUE(first.saved);
    EXPECT_EQ(first.number, 1);
    // Feeding the returned number back in as the counter makes the next save 2 rather than 1
    // again.
    counter = first.number;
    SaveOutcome second = saveResults(dir.path(), counter, { QStringLiteral("second") });
    ASSERT_TRUE(second.saved);
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(fileBytes(path(0)), "keep 0");
    EXPECT_EQ(fileBytes(path(1)), "1\r\nfirst\r\n");
    EXPECT_EQ(fileBytes(path(2)), "1\r\nsecond\r\n");
}

TEST_F(ResultsFolder, NeverOverwritesAnEarlierFile)
{
    present({ 0, 1, 2 });
    // With 0, 1 and 2 taken and the counter at 0, the search walks up to 3. An empty list still
    // writes its count line and blank line.
    const SaveOutcome out = saveResults(dir.path(), 0, {});
    ASSERT_TRUE(out.saved);
    EXPECT_EQ(out.number, 3);
    EXPECT_EQ(fileBytes(path(3)), "0\r\n\r\n");
    for (int n : { 0, 1, 2 })
        EXPECT_EQ(fileBytes(path(n)), "keep " + QByteArray::number(n));
}

TEST_F(ResultsFolder, AGapBelowTheCounterIsNotReused)
{
    present({ 0, 2 });
    // The search starts at the counter and only moves upward. From 2 it skips the taken 2 to reach
    // 3 and never returns to the free 1; from 0 it finds 1.
    EXPECT_EQ(firstFreeNumber(dir.path(), 2), 3);
    EXPECT_EQ(firstFreeNumber(dir.path(), 0), 1);
}

TEST_F(ResultsFolder, AnUnwritableFolderReportsTheFileAndTheReason)
{
    // Owner read and execute only, so no file can be created inside the folder.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    SaveOutcome out;
    {
        // Scoped so permissions are enforced only around the save. Afterwards the write bit is
        // restored so the temporary folder can be removed.
        const tamsel::test::NoPermissionOverride obeyPermissions; // root too
        out = saveResults(dir.path(), 0, { QStringLiteral("a") });
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(out.saved);
    EXPECT_FALSE(out.error.isEmpty());
    // The failed save leaves no file behind, and its message names the file it tried to write
    // along with the reason.
    EXPECT_FALSE(QFile::exists(path(0)));
    const QString message = saveFailedMessage(out);
    EXPECT_TRUE(message.contains(QStringLiteral("比赛0.txt")));
    EXPECT_TRUE(message.contains(out.error));
}

TEST_F(ResultsFolder, AFolderInsideAFileFailsWithItsReason)
{
    // A plain file stands where a folder would have to be, so the target path can never be
    // created.
    ASSERT_TRUE(writeBytes(QDir(dir.path()).filePath(QStringLiteral("plain")), "x"));
    const SaveOutcome out
        = saveResults(QDir(dir.path()).filePath(QStringLiteral("plain/app")), 0, { QStringLiteral("a") });
    EXPECT_FALSE(out.saved);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_TRUE(saveFailedMessage(out).contains(QStringLiteral("比赛0.txt")));
}

// ----- total scores ------------------------------------------------------------------------

struct TotalsCase {
    const char* name;
    QStringList file;
    QStringList expected;
};
void PrintTo(const TotalsCase& c, std::ostream* os)
{
    *os << c.name;
}
class Totals : public ::testing::TestWithParam<TotalsCase> { };

TEST_P(Totals, TheFirstLinePromisesHowManyFollow)
{
    // totalsLines reads the count from the start of the first line and returns at most that many
    // of the lines after it.
    EXPECT_EQ(totalsLines(GetParam().file), GetParam().expected);
}

const QStringList five { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
    QStringLiteral("e") };

// A count followed by text is still read, so 2行 gives 2. No leading number, or a negative one,
// gives nothing. A count larger than the lines available returns all of them, and empty lines are
// kept as entries.
INSTANTIATE_TEST_SUITE_P(Files, Totals,
    ::testing::Values(TotalsCase { "threeOfFive", QStringList { QStringLiteral("3") } + five, five.mid(0, 3) },
        TotalsCase { "promisesMoreThanItHolds", QStringList { QStringLiteral("9") } + five, five },
        TotalsCase { "countWithText", QStringList { QStringLiteral("2行") } + five, five.mid(0, 2) },
        TotalsCase { "noNumber", QStringList { QStringLiteral("成绩") } + five, {} },
        TotalsCase { "negative", QStringList { QStringLiteral("-4") } + five, {} },
        TotalsCase { "emptyLinesKept", { QStringLiteral("2"), QString(), QStringLiteral("x") },
            { QString(), QStringLiteral("x") } },
        TotalsCase { "emptyFile", {}, {} }),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ResultsFolder, TotalsFileIsReadFromTheFolder)
{
    // A missing totals file gives an empty optional, not an empty list.
    EXPECT_FALSE(loadTotals(dir.path()).has_value());
    // The file is GBK with CRLF and promises three of its five lines, so the last two are dropped.
    ASSERT_TRUE(writeBytes(QDir(dir.path()).filePath(kTotalsFileName),
        toGbk(QStringLiteral("3\r\n一号 95\r\n二号 90\r\n三号 88\r\n四号\r\n五号\r\n"))));
    EXPECT_EQ(loadTotals(dir.path()),
        (QStringList { QStringLiteral("一号 95"), QStringLiteral("二号 90"), QStringLiteral("三号 88") }));
}

// ----- votes -----------------------------------------------------------------------------------

struct VoteCase {
    qint64 judge;
    QPointF centre;
};
void PrintTo(const VoteCase& c, std::ostream* os)
{
    *os << "judge" << c.judge;
}
class VoteGrid : public ::testing::TestWithParam<VoteCase> { };

TEST_P(VoteGrid, JudgesFillTheGridColumnByColumn)
{
    // Width 1000, height 768, top 220 and speaker 60, in the same order VoteRows uses to build its
    // frames.
    const VoteFrame f { 1000, 768, 220, 60 };
    ASSERT_EQ(voteRows(f), 3);
    // Three rows fit, so judges 1 to 3 fill the first column 120 apart starting at y 310. Judge 4
    // starts the second column 240 further right at x 440, and judge 7 the third at 680.
    const VoteMark m = placeVote(GetParam().judge, QStringLiteral("x"), f);
    EXPECT_DOUBLE_EQ(m.centre.x(), GetParam().centre.x());
    EXPECT_DOUBLE_EQ(m.centre.y(), GetParam().centre.y());
    // The grid's left edge stays at 200 whichever judge is placed.
    EXPECT_DOUBLE_EQ(m.gridLeft, 200);
}

INSTANTIATE_TEST_SUITE_P(At768, VoteGrid,
    ::testing::Values(VoteCase { 1, { 200, 310 } }, VoteCase { 2, { 200, 430 } }, VoteCase { 3, { 200, 550 } },
        VoteCase { 4, { 440, 310 } }, VoteCase { 6, { 440, 550 } }, VoteCase { 7, { 680, 310 } }),
    [](const auto& p) { return "judge" + std::to_string(p.param.judge); });

TEST(VoteMark, EllipseIsHalfAsHighAsWideAndTheLabelSitsOverIt)
{
    // With top 73 on a 1366 by 768 frame, the ellipse comes out 200 wide and 100 high.
    const VoteMark m = placeVote(12, voteLabel(12, true, true), VoteFrame { 1366, 768, 220, 73 });
    EXPECT_DOUBLE_EQ(m.radiusX, 100);
    EXPECT_DOUBLE_EQ(m.radiusY, 50);
    // The label starts 75 left of the centre, raised by a sixth of the ellipse height (100 ÷ 6).
    EXPECT_DOUBLE_EQ(m.labelAt.x(), m.centre.x() - 75);
    EXPECT_DOUBLE_EQ(m.labelAt.y(), m.centre.y() - 100.0 / 6);
    EXPECT_EQ(m.label, QStringLiteral("12号 赞成"));
    EXPECT_EQ(voteLabel(3, true, false), QStringLiteral("3号 反对"));
    // With the first flag false there is no label; with it true, the second flag picks between the
    // two words.
    EXPECT_TRUE(voteLabel(3, false, false).isEmpty());
}

// However many judges the relay admits, every mark and its label lie whole
// in the window; a grid that fits keeps its full size.
TEST(VoteGrid, NinetyNineJudgesFitOnEveryScreen)
{
    const double labelWidth = 130; // "99号 反对" at the label's full size
    for (const QSize screen : { QSize(1366, 768), QSize(1920, 1080), QSize(3840, 2160) }) {
        SCOPED_TRACE(screen.width());
        // The top is 28/88 of the screen height, about 244 at 768 high, and the speaker part is 60
        // on every screen.
        VoteFrame f { double(screen.width()), double(screen.height()), screen.height() * 28.0 / 88, 60 };
        EXPECT_DOUBLE_EQ(voteScale(3, f, labelWidth), 1.0) << "three judges fit at full size";
        // voteScale shrinks the grid for 99 judges until it fits; the test only requires the scale
        // to stay above 0.2.
        f.scale = voteScale(99, f, labelWidth);
        EXPECT_GT(f.scale, 0.2);
        for (qint64 judge = 1; judge <= 99; ++judge) {
            const VoteMark m = placeVote(judge, QString(), f);
            // Only the left, right and bottom edges and the label's right end are checked, with
            // the label's width scaled like the grid.
            EXPECT_GE(m.centre.x() - m.radiusX, 0) << judge;
            EXPECT_LE(m.centre.x() + m.radiusX, f.width) << judge;
            EXPECT_LE(m.labelAt.x() + labelWidth * f.scale, f.width) << judge;
            EXPECT_LE(m.centre.y() + m.radiusY, f.height) << judge;
        }
    }
}

struct RowsCase {
    double height, top, speaker;
    int rows;
};
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.height << "/" << c.top << "/" << c.speaker;
}
class VoteRows : public ::testing::TestWithParam<RowsCase> { };

TEST_P(VoteRows, RowsThatStartInsideTheWindow)
{
    const RowsCase& c = GetParam();
    // voteRows counts the rows that start inside the window; the cases below keep the result
    // between 1 and 20.
    EXPECT_EQ(voteRows(VoteFrame { 1000, c.height, c.top, c.speaker }), c.rows);
}

// The first two frames come from 768- and 1080-high screens, and both give three rows.
INSTANTIATE_TEST_SUITE_P(Frames, VoteRows,
    ::testing::Values(RowsCase { 768, 220, 60, 3 }, RowsCase { 1080, 309, 84, 3 },
        RowsCase { 400, 220, 60, 1 } /* no room for even one: still one row */,
        RowsCase { 420, 0, 10, 20 } /* at most twenty */,
        RowsCase { 100000, 0, 10, 1 } /* more than twenty-one: no last row found, one */,
        RowsCase { 670, 220, 60, 3 } /* a row ending on the bottom counts */));

TEST(PrintedSurface, KeepsWhatWasPrintedUntilTheWipe)
{
    PrintedSurface s;
    // Items are kept in call order. print stores a position, text, size and colour; ellipse stores
    // a centre, two radii and a colour.
    s.print({ 12, 26 }, QStringLiteral("a"), 20, 0x123456);
    s.ellipse({ 200, 310 }, 82, 41, kAgreeRgb);
    ASSERT_EQ(s.items().size(), 2u);
    EXPECT_EQ(s.items()[0].text, QStringLiteral("a"));
    EXPECT_EQ(s.items()[1].kind, SurfaceItem::Kind::Ellipse);
    // wipe empties the item list completely.
    s.wipe();
    EXPECT_TRUE(s.items().empty());
}

} // namespace
