#include "common/platform/programdir.h"
#include "common/platform/services.h"
#include "common/platform/singleinstance.h"
#include "common/platform/webopener.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tamsel;

// A writable temporary folder is kept, returned in QDir::cleanPath form.
TEST(ProgramDirectory, WritableExecutableFolderIsUsed)
{
    QTemporaryDir dir;
    EXPECT_EQ(platform::programDirectoryFor(dir.path()), QDir::cleanPath(dir.path()));
}

TEST(ProgramDirectory, UnusableFolderFallsBackToUserData)
{
    QTemporaryDir dir;
    // A plain file in place of a folder cannot hold the program's files, so another, non-empty
    // folder is chosen.
    QFile notADir(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(notADir.open(QIODevice::WriteOnly));
    const QString chosen = platform::programDirectoryFor(notADir.fileName());
    EXPECT_NE(chosen, notADir.fileName());
    EXPECT_FALSE(chosen.isEmpty());
}

// An installed layout: <prefix>/<binName>/ and, when desktopName is set,
// <prefix>/share/applications/<desktopName>.desktop.
struct LayoutCase {
    const char* name;
    // Folder under the prefix standing for the executable's folder; a trailing slash must not
    // change the outcome.
    const char* binName;
    // Base name of the .desktop entry laid out; empty for none.
    const char* desktopName;
    // Whether the layout counts as installed, so the executable's own folder must not be chosen.
    bool installed;
};

class ProgramDirectoryLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ProgramDirectoryLayout, AnInstalledCopyNeverWritesBesideItself)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString bin = prefix.filePath(QString::fromUtf8(GetParam().binName));
    ASSERT_TRUE(QDir().mkpath(bin));
    // Tests the first character, so an empty desktopName lays out no entry.
    if (*GetParam().desktopName) {
        ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("share/applications"))));
        // Opening for writing creates the empty entry; only that it exists matters.
        QFile entry(prefix.filePath(QStringLiteral("share/applications/%1.desktop").arg(QString::fromUtf8(GetParam().desktopName))));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    }
    // Asks on behalf of tamseldesk, so only that program's entry marks the layout installed.
    const QString chosen = platform::programDirectoryFor(bin, QStringLiteral("tamseldesk"));
    if (GetParam().installed) {
        EXPECT_NE(chosen, QDir::cleanPath(bin));
        EXPECT_FALSE(chosen.isEmpty());
    } else {
        EXPECT_EQ(chosen, QDir::cleanPath(bin));
    }
}

// Installed needs both a folder named bin and tamseldesk's own entry; another program's entry, or
// a folder of another name, leaves the executable's folder in use.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramDirectoryLayout,
    ::testing::Values(LayoutCase{"Installed", "bin", "tamseldesk", true},
                      LayoutCase{"InstalledTrailingSlash", "bin/", "tamseldesk", true},
                      LayoutCase{"BinWithoutDesktopEntry", "bin", "", false},
                      LayoutCase{"AnotherProgramsEntry", "bin", "tamselhub", false},
                      LayoutCase{"PortableFolderWithEntry", "tamsel", "tamseldesk", false}),
    [](const ::testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

// tamseldesk installed under the prefix: its bin folder, empty if it could
// not be laid out.
static QString installedDeskBin(const QTemporaryDir& prefix)
{
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QFile entry(prefix.filePath(QStringLiteral("share/applications/tamseldesk.desktop")));
    // && stops at the first failure, so a failed mkpath leaves the entry unopened and the result
    // empty.
    const bool laid = QDir().mkpath(prefix.filePath(QStringLiteral("share/applications"))) && QDir().mkpath(bin)
                   && entry.open(QIODevice::WriteOnly);
    return laid ? bin : QString();
}

TEST(ProgramDirectory, WithoutAProgramNameOnlyWritabilityCounts)
{
    QTemporaryDir prefix;
    const QString bin = installedDeskBin(prefix);
    ASSERT_FALSE(bin.isEmpty());
    // With no program name no entry is looked for, so the writable bin folder is kept even in this
    // installed layout.
    EXPECT_EQ(platform::programDirectoryFor(bin), QDir::cleanPath(bin));
}

// A command that only reads learns where the per-user folder is without
// making it; the program proper makes it.
TEST(ProgramDirectory, OnlyTheProgramProperMakesTheUserFolder)
{
    QTemporaryDir prefix;
    const QString bin = installedDeskBin(prefix);
    ASSERT_FALSE(bin.isEmpty());
    // isNull tells an unset XDG_DATA_HOME from an empty one, so the old state can be put back
    // exactly after the redirect.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", prefix.filePath(QStringLiteral("data")).toLocal8Bit());
    // MakeFolder::No must give the same path that the default call below creates, without creating
    // it.
    const QString read = platform::programDirectoryFor(bin, QStringLiteral("tamseldesk"), platform::MakeFolder::No);
    const bool madeByReading = QFileInfo::exists(read);
    const QString made = platform::programDirectoryFor(bin, QStringLiteral("tamseldesk"));
    if (oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
    // The per-user folder lies under the redirected data home.
    EXPECT_TRUE(read.startsWith(prefix.filePath(QStringLiteral("data/")))) << read.toStdString();
    EXPECT_FALSE(madeByReading);
    EXPECT_EQ(made, read);
    EXPECT_TRUE(QFileInfo(made).isDir());
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstGoes)
{
    QTemporaryDir dir;
    // Held by unique_ptr so reset can drop the first holder while the test goes on.
    auto first = std::make_unique<platform::SingleInstance>(QStringLiteral("tamseltest"), dir.path());
    EXPECT_TRUE(first->acquired());
    // The temporary second holder is destroyed at the end of this statement, so it cannot still
    // block the check after reset.
    EXPECT_FALSE(platform::SingleInstance(QStringLiteral("tamseltest"), dir.path()).acquired());
    first.reset();
    EXPECT_TRUE(platform::SingleInstance(QStringLiteral("tamseltest"), dir.path()).acquired());
}

TEST(Autostart, EntryRoundTripsAndQuotesTheCommand)
{
    QTemporaryDir dir;
    platform::XdgAutostart autostart(dir.path());
    // Spaces, double quotes and a dollar sign all need escaping in the Exec line.
    const QString command = QStringLiteral("/opt/my \"tamsel\"/$HOME/tamseldesk");
    // Fields in order: entry name, command, shown name, icon.
    ASSERT_TRUE(autostart.setEntry({QStringLiteral("tamseldesk"), command, QStringLiteral("Tamsel计时器"), QStringLiteral("tamseldesk")}));
    EXPECT_EQ(autostart.entry(QStringLiteral("tamseldesk")), command);
    QFile f(dir.filePath(QStringLiteral("tamseldesk.desktop")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Listed as the program is in the menu.
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Tamsel计时器\n").toUtf8())) << text.toStdString();
    f.close();
    // Exec wraps the command in quotes and escapes the inner quotes and the dollar sign with
    // backslashes; entry() must undo this to give back the command above.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/my \\\"tamsel\\\"/\\$HOME/tamseldesk\"\n"));
    // Shown with the program's icon, and skipped once the program is gone.
    EXPECT_TRUE(text.contains("\nIcon=tamseldesk\n"));
    // TryExec carries the path unquoted.
    EXPECT_TRUE(text.contains("\nTryExec=/opt/my \"tamsel\"/$HOME/tamseldesk\n"));
    // Validation runs only where desktop-file-validate is installed; otherwise the text checks
    // alone stand.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {f.fileName()});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    EXPECT_TRUE(autostart.removeEntry(QStringLiteral("tamseldesk")));
    EXPECT_EQ(autostart.entry(QStringLiteral("tamseldesk")), QString());
}

TEST(Services, StandInsNeverPowerOffAndFakesRecord)
{
    platform::resetServices();
    // The stand-in only reports; the test binary cannot reach a real one.
    platform::services().powerOff->powerOff(30);
    {
        // While fakes lives, services() reaches its recorders, so the same call is logged with its
        // argument.
        test::FakeServices fakes;
        platform::services().powerOff->powerOff(30);
        EXPECT_EQ(fakes.powerOff.calls, std::vector<int>{30});
    }
    // After the block, opening a page through services() returns false.
    EXPECT_FALSE(platform::services().web->open(QStringLiteral("http://127.0.0.1/")));
}

// The desktop's opener starts programs too: only web pages and the pages of
// the program's own folder go to it.
TEST(WebAddress, WebPagesAndOwnPagesOnly)
{
    QTemporaryDir root;
    QDir top(root.path());
    ASSERT_TRUE(top.mkpath(QStringLiteral("app/Data")));
    ASSERT_TRUE(top.mkpath(QStringLiteral("elsewhere")));
    // Files are created empty; only their names, places and kinds matter.
    for (const char* name : {"app/help.html", "app/说明.txt", "app/Data/run.desktop", "app/Data/run.sh", "elsewhere/page.html"}) {
        QFile f(top.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A link inside app that points to a file outside it.
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("elsewhere/page.html")), top.filePath(QStringLiteral("app/link.html"))));
    const QString app = top.filePath(QStringLiteral("app"));
    // root.path() is absolute, so this gives a file URL with an empty host.
    const QString file = QStringLiteral("file://") + root.path();
    const struct {
        QString address;
        bool openable;
    } cases[] = {
        {QStringLiteral("https://example.org/"), true},
        {QStringLiteral("http://127.0.0.1:8080/x"), true},
        {QStringLiteral("http:///nohost"), false},
        {file + QStringLiteral("/app/help.html"), true},
        {file + QStringLiteral("/app/%E8%AF%B4%E6%98%8E.txt"), true},
        {file + QStringLiteral("/app/Data/../help.html"), true},
        {file + QStringLiteral("/app/Data/run.desktop"), false}, // would start a program
        {file + QStringLiteral("/app/Data/run.sh"), false},
        {file + QStringLiteral("/app/Data"), false},
        {file + QStringLiteral("/app/missing.html"), false},
        {file + QStringLiteral("/app/../elsewhere/page.html"), false},
        {file + QStringLiteral("/app/link.html"), false}, // a link out of the folder
        {file + QStringLiteral("/elsewhere/page.html"), false},
        {QStringLiteral("file://otherhost") + app + QStringLiteral("/help.html"), false},
        {QStringLiteral("ftp://example.org/"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("smb://example.org/share"), false},
        {QStringLiteral("mailto:a@example.org"), false},
        {QString(), false},
    };
    // Each address is checked against app as the program's folder; a failure names the address.
    for (const auto& c : cases)
        EXPECT_EQ(platform::isOpenableAddress(QUrl(c.address), app), c.openable) << c.address.toStdString();
    // With no program folder given, not even a file inside app may be opened.
    EXPECT_FALSE(platform::isOpenableAddress(QUrl(file + QStringLiteral("/app/help.html")), QString()));
}
