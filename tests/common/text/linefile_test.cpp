/*
 * Checks the GBK line files. splitGbkLines cuts bytes into lines at any kind of line end,
 * readGbkLines reads a file the same way, and writeGbkLines writes GBK with CR LF after each line.
 * A table of parameters pins down how empty lines are handled. The last two tests check that a
 * failed write leaves the previous file unchanged.
 */
#include "common/text/linefile.h"
#include "tests/support/fulldisk.h"
#include "tests/support/nopermissionoverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace tamsel::text;

TEST(LineFile, SplitsAtEveryKindOfLineEnd)
{
    // The final CR LF ends the last line without adding an empty line after it.
    EXPECT_EQ(splitGbkLines("a\r\nb\r\n"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(splitGbkLines("0\r\n\r\n"), (QStringList{QStringLiteral("0"), QString()}));
    EXPECT_EQ(splitGbkLines("a\nb\rc"), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Empty input gives no lines at all, not a single empty line.
    EXPECT_EQ(splitGbkLines(""), QStringList());
    // The second argument caps how many lines are returned.
    EXPECT_EQ(splitGbkLines("a\r\nb\r\nc\r\n", 2).size(), 2);
}

namespace {

// One row of the table: the input bytes, the expected lines and an optional cap on lines, where -1
// means no cap.
struct SplitCase {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    qsizetype maxLines = -1;
};

// gtest calls this to name a failing case, so the short name is printed instead of the raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class EmptyLines : public ::testing::TestWithParam<SplitCase> {};

} // namespace

// An empty line is a record of its own: dropping one would shift every
// record after it. Each CR LF, lone LF or lone CR ends one line; a final line
// end starts none.
TEST_P(EmptyLines, AreKeptWhateverTheLineEnd)
{
    EXPECT_EQ(splitGbkLines(GetParam().bytes, GetParam().maxLines), GetParam().lines);
}

const QString kA = QStringLiteral("a");
const QString kB = QStringLiteral("b");
const QString kC = QStringLiteral("c");
// A default QString, written in the table wherever an empty line is expected.
const QString kNone;

INSTANTIATE_TEST_SUITE_P(Table, EmptyLines, ::testing::Values(
    SplitCase{"lf", "a\n\nb\n", {kA, kNone, kB}},
    SplitCase{"crLf", "a\r\n\r\nb\r\n", {kA, kNone, kB}},
    SplitCase{"cr", "a\r\rb\r", {kA, kNone, kB}},
    SplitCase{"crLfThenLf", "a\r\n\nb\rc\n", {kA, kNone, kB, kC}},
    SplitCase{"lfThenCrIsTwoEnds", "a\n\rb", {kA, kNone, kB}},
    SplitCase{"noFinalEnd", "a\n\nb", {kA, kNone, kB}},
    SplitCase{"leading", "\na\n", {kNone, kA}},
    SplitCase{"trailingLf", "a\n\n", {kA, kNone}},
    SplitCase{"trailingCrLf", "a\r\n\r\n", {kA, kNone}},
    SplitCase{"trailingCr", "a\r\r", {kA, kNone}},
    SplitCase{"onlyLineEnds", "\n\r\n\r", {kNone, kNone, kNone}},
    SplitCase{"gbkAroundAnEmptyLine", "\xBA\xDA\xCC\xE5\n\n1\n", {QStringLiteral("黑体"), kNone, QStringLiteral("1")}},
    SplitCase{"cappedCountsEmptyLines", "\n\na\n", {kNone, kNone}, 2}));

TEST(LineFile, ReadsAnLfFileWithItsEmptyLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lf.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\n\nb\n");
    f.close();
    EXPECT_EQ(readGbkLines(path), (QStringList{kA, kNone, kB}));
}

TEST(LineFile, WritesGbkWithCrLfAfterEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    ASSERT_TRUE(writeGbkLines(path, {QStringLiteral("黑体"), QString(), QStringLiteral(" 1 ")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The empty middle line and the spaces around 1 are written as they are, and the last line
    // also ends in CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("\xBA\xDA\xCC\xE5\r\n\r\n 1 \r\n"));
    const auto back = readGbkLines(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (QStringList{QStringLiteral("黑体"), QString(), QStringLiteral(" 1 ")}));
}

TEST(LineFile, MissingFileAndUnwritablePlaceAreReported)
{
    QTemporaryDir dir;
    EXPECT_FALSE(readGbkLines(dir.filePath(QStringLiteral("none.txt"))));
    // A missing folder is not created; the write reports failure instead.
    EXPECT_FALSE(writeGbkLines(dir.filePath(QStringLiteral("no/such/dir/x.txt")), {QStringLiteral("a")}));
}

TEST(LineFile, AFailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeGbkLines(path, {QStringLiteral("old")}));
    // Make the directory read-only so the temporary file cannot be created,
    // for root too.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool wrote = false;
    {
        const tamsel::test::NoPermissionOverride obeyPermissions;
        wrote = writeGbkLines(path, {QStringLiteral("new")});
    }
    // Write permission is restored before the checks, so the file can be read and QTemporaryDir
    // can remove the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(wrote);
    // The old single line is still there, so the failed write neither truncated nor replaced the
    // file.
    EXPECT_EQ(*readGbkLines(path), QStringList{QStringLiteral("old")});
}

TEST(LineFile, AFullDiskLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeGbkLines(path, {QStringLiteral("old")}));
    bool wrote = false;
    {
        // The full disk is scoped, so the write before it and the read after it run with space
        // available.
        const tamsel::test::FullDisk full;
        wrote = writeGbkLines(path, {QStringLiteral("new"), QStringLiteral("lines")});
    }
    EXPECT_FALSE(wrote);
    EXPECT_EQ(*readGbkLines(path), QStringList{QStringLiteral("old")});
}
