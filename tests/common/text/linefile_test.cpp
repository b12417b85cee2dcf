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
    EXPECT_EQ(splitGbkLines("a\r\nb\r\n"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(splitGbkLines("0\r\n\r\n"), (QStringList{QStringLiteral("0"), QString()}));
    EXPECT_EQ(splitGbkLines("a\nb\rc"), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(splitGbkLines(""), QStringList());
    EXPECT_EQ(splitGbkLines("a\r\nb\r\nc\r\n", 2).size(), 2);
}

TEST(LineFile, WritesGbkWithCrLfAfterEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    ASSERT_TRUE(writeGbkLines(path, {QStringLiteral("黑体"), QString(), QStringLiteral(" 1 ")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xBA\xDA\xCC\xE5\r\n\r\n 1 \r\n"));
    const auto back = readGbkLines(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (QStringList{QStringLiteral("黑体"), QString(), QStringLiteral(" 1 ")}));
}

TEST(LineFile, MissingFileAndUnwritablePlaceAreReported)
{
    QTemporaryDir dir;
    EXPECT_FALSE(readGbkLines(dir.filePath(QStringLiteral("none.txt"))));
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
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(*readGbkLines(path), QStringList{QStringLiteral("old")});
}

TEST(LineFile, AFullDiskLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_TRUE(writeGbkLines(path, {QStringLiteral("old")}));
    bool wrote = false;
    {
        const tamsel::test::FullDisk full;
        wrote = writeGbkLines(path, {QStringLiteral("new"), QStringLiteral("lines")});
    }
    EXPECT_FALSE(wrote);
    EXPECT_EQ(*readGbkLines(path), QStringList{QStringLiteral("old")});
}
