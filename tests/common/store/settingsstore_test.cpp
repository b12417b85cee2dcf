/*
 * Checks SettingsStore, which keeps values by application, section and key in one file per
 * application under a given folder. The tests write through one store and read through a new store
 * on the same folder, so each value has to come back from the file and not just from memory. They
 * cover matching without regard to case, arbitrary text, recovery from a cut-short or binary file,
 * and a folder that cannot be created.
 */
#include "common/store/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tamsel::SettingsStore;

namespace {
// The application name is in lower case here; one test reads it back spelled with capitals.
const QString app = QStringLiteral("tamseldesk");
}

TEST(SettingsStore, SectionsAndKeysMatchWithoutRegardToCase)
{
    QTemporaryDir dir;
    {
        // This store is scoped so that it is gone before the reopened store reads the folder.
        SettingsStore store(dir.path());
        ASSERT_TRUE(store.setValue(app, QStringLiteral("form1.Text2(1)"), QStringLiteral("text"), QStringLiteral("23:30:00")));
        ASSERT_TRUE(store.setValue(app, QStringLiteral("form1.Check1(1)"), QStringLiteral("Value"), QStringLiteral("1")));
        // Same entry, other spelling: overwritten, not doubled.
        ASSERT_TRUE(store.setValue(app, QStringLiteral("FORM1.check1(1)"), QStringLiteral("VALUE"), QStringLiteral("0")));
    }
    SettingsStore reopened(dir.path());
    EXPECT_EQ(reopened.value(app, QStringLiteral("form1.text2(1)"), QStringLiteral("text")), QStringLiteral("23:30:00"));
    EXPECT_EQ(reopened.value(app, QStringLiteral("form1.check1(1)"), QStringLiteral("value")), QStringLiteral("0"));
    // The application name also matches without regard to case, so both spellings reach the same
    // file.
    EXPECT_EQ(reopened.value(QStringLiteral("TamselDesk"), QStringLiteral("form1.check1(1)"), QStringLiteral("Value")), QStringLiteral("0"));
    // A key that was never written reads as an empty string.
    EXPECT_EQ(reopened.value(app, QStringLiteral("form1.Combo1"), QStringLiteral("text")), QString());
    QFile f(reopened.filePath(app));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Counting "alue=" matches both spellings of Value, so a single match means the third setValue
    // replaced the second instead of adding a line.
    EXPECT_EQ(f.readAll().count("alue="), 1);
}

TEST(SettingsStore, AnyTextSurvives)
{
    QTemporaryDir dir;
    // The text holds an equals sign, a literal backslash-n, brackets, CR LF, non-ASCII letters, a
    // semicolon and a trailing backslash; each could be taken for file syntax if written raw.
    const QString odd = QStringLiteral("a=b\\n[x]\r\n末次警报 ;c\\");
    SettingsStore(dir.path()).setValue(app, QStringLiteral("s"), QStringLiteral("k"), odd);
    EXPECT_EQ(SettingsStore(dir.path()).value(app, QStringLiteral("s"), QStringLiteral("k")), odd);
}

TEST(SettingsStore, FileCutShortKeepsWhatIsIntact)
{
    QTemporaryDir dir;
    // A store is built here only to learn the file's path; the file itself is then written by
    // hand.
    const QString path = SettingsStore(dir.path()).filePath(app);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The last line has no line end; "garbage line" has no equals sign and does not stop the
    // sections after it from being read.
    f.write("[form1.Combo1]\ntext=50\n[form1.Checkhs2]\nValue=1\ngarbage line\n[form1.Text2(1)]\ntext=23:3");
    f.close();

    SettingsStore store(dir.path());
    EXPECT_EQ(store.value(app, QStringLiteral("form1.combo1"), QStringLiteral("text")), QStringLiteral("50"));
    EXPECT_EQ(store.value(app, QStringLiteral("form1.checkhs2"), QStringLiteral("value")), QStringLiteral("1"));
    // The entry cut short at the end is dropped rather than returned as 23:3.
    EXPECT_EQ(store.value(app, QStringLiteral("form1.text2(1)"), QStringLiteral("text")), QString());

    // Writing again keeps everything readable plus the new value, and the
    // damaged original is kept aside rather than lost.
    ASSERT_TRUE(store.setValue(app, QStringLiteral("form1.Checkkj2"), QStringLiteral("Value"), QStringLiteral("1")));
    SettingsStore reopened(dir.path());
    EXPECT_EQ(reopened.value(app, QStringLiteral("form1.combo1"), QStringLiteral("text")), QStringLiteral("50"));
    EXPECT_EQ(reopened.value(app, QStringLiteral("form1.checkkj2"), QStringLiteral("value")), QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".damaged")));
}

TEST(SettingsStore, BinaryFileReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = SettingsStore(dir.path()).filePath(app);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray junk;
    for (int i = 0; i < 5000; ++i)
        junk.append(char((i * 37) & 0xFF));
    f.write(junk);
    f.close();
    SettingsStore store(dir.path());
    EXPECT_EQ(store.value(app, QStringLiteral("form1.Combo1"), QStringLiteral("text")), QString());
    EXPECT_TRUE(store.setValue(app, QStringLiteral("form1.Combo1"), QStringLiteral("text"), QStringLiteral("70")));
    EXPECT_EQ(SettingsStore(dir.path()).value(app, QStringLiteral("form1.combo1"), QStringLiteral("text")), QStringLiteral("70"));
}

TEST(SettingsStore, UnwritableFolderReportsFailureButKeepsTheValue)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below a plain file can never be created, even by root.
    SettingsStore store(dir.filePath(QStringLiteral("file/store")));
    EXPECT_FALSE(store.setValue(app, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    // The value can still be read from the store's memory although saving it failed.
    EXPECT_EQ(store.value(app, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("v"));
}
