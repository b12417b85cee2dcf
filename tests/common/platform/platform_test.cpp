#include "common/platform/programdir.h"
#include "common/platform/services.h"
#include "common/platform/singleinstance.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamsel;

TEST(ProgramDirectory, WritableExecutableFolderIsUsed)
{
    QTemporaryDir dir;
    EXPECT_EQ(platform::programDirectoryFor(dir.path()), QDir::cleanPath(dir.path()));
}

TEST(ProgramDirectory, UnusableFolderFallsBackToUserData)
{
    QTemporaryDir dir;
    QFile notADir(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(notADir.open(QIODevice::WriteOnly));
    const QString chosen = platform::programDirectoryFor(notADir.fileName());
    EXPECT_NE(chosen, notADir.fileName());
    EXPECT_FALSE(chosen.isEmpty());
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstGoes)
{
    QTemporaryDir dir;
    auto first = std::make_unique<platform::SingleInstance>(QStringLiteral("tamseltest"), dir.path());
    EXPECT_TRUE(first->acquired());
    EXPECT_FALSE(platform::SingleInstance(QStringLiteral("tamseltest"), dir.path()).acquired());
    first.reset();
    EXPECT_TRUE(platform::SingleInstance(QStringLiteral("tamseltest"), dir.path()).acquired());
}

TEST(Autostart, EntryRoundTripsAndQuotesTheCommand)
{
    QTemporaryDir dir;
    platform::XdgAutostart autostart(dir.path());
    const QString command = QStringLiteral("/opt/my \"tamsel\"/$HOME/tamseldesk");
    ASSERT_TRUE(autostart.setEntry(QStringLiteral("tamseldesk"), command));
    EXPECT_EQ(autostart.entry(QStringLiteral("tamseldesk")), command);
    QFile f(dir.filePath(QStringLiteral("tamseldesk.desktop")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Exec=\"/opt/my \\\"tamsel\\\"/\\$HOME/tamseldesk\""));
    f.close();
    EXPECT_TRUE(autostart.removeEntry(QStringLiteral("tamseldesk")));
    EXPECT_EQ(autostart.entry(QStringLiteral("tamseldesk")), QString());
}

TEST(Services, StandInsNeverPowerOffAndFakesRecord)
{
    platform::resetServices();
    // The stand-in only reports; the test binary cannot reach a real one.
    platform::services().powerOff->powerOff(30);
    {
        test::FakeServices fakes;
        platform::services().powerOff->powerOff(30);
        EXPECT_EQ(fakes.powerOff.calls, std::vector<int>{30});
    }
    EXPECT_FALSE(platform::services().web->open(QStringLiteral("http://127.0.0.1/")));
}
