// Kills a process at random moments while it saves the widget's files in a
// loop (the functions of the unload step) and checks that every file is
// always one whole version, never a mix or a truncation. The number of kills
// comes from TAMSEL_CRASH_KILLS (1000 when unset).

#include "common/store/settingsstore.h"
#include "desk/start/desksettings.h"
#include "desk/start/schedule.h"
#include "tests/desk/start/saveversions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

int killCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TAMSEL_CRASH_KILLS", &ok);
    return ok && n > 0 ? n : 1000;
}

// The bytes each file has in each version, written by the same functions.
struct VersionBytes {
    QByteArray mset, dates, things;
};

VersionBytes bytesOfVersion(int which)
{
    QTemporaryDir dir;
    const test::SavedVersion v = test::savedVersion(which);
    EXPECT_TRUE(saveMset(v.settings, dir.path()));
    EXPECT_TRUE(saveSchedule(v.schedule, dir.path()));
    return {bytesOf(dir.filePath(QStringLiteral("Mset.txt"))), bytesOf(dir.filePath(QStringLiteral("Data/date.dat"))),
        bytesOf(dir.filePath(QStringLiteral("Data/thing.dat")))};
}

} // namespace

TEST(CrashSafety, EveryFileIsOneWholeVersionAfterAKillMidSave)
{
    const VersionBytes versions[2] = {bytesOfVersion(0), bytesOfVersion(1)};
    const DeskSettings settings[2] = {test::savedVersion(0).settings, test::savedVersion(1).settings};
    QTemporaryDir dir;
    QTemporaryDir storeDir;
    const int kills = killCount();
    int killedMidRun = 0;
    for (int i = 0; i < kills; ++i) {
        QProcess saver;
        saver.start(QStringLiteral(TAMSEL_SAVE_LOOP), {dir.path(), storeDir.path()});
        ASSERT_TRUE(saver.waitForStarted(5000));
        ASSERT_TRUE(saver.waitForReadyRead(10000)) << "kill " << i;
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(20000)));
        if (saver.state() == QProcess::Running)
            ++killedMidRun;
        ::kill(pid_t(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(5000));

        const QByteArray mset = bytesOf(dir.filePath(QStringLiteral("Mset.txt")));
        const QByteArray dates = bytesOf(dir.filePath(QStringLiteral("Data/date.dat")));
        const QByteArray things = bytesOf(dir.filePath(QStringLiteral("Data/thing.dat")));
        ASSERT_TRUE(mset == versions[0].mset || mset == versions[1].mset) << "kill " << i;
        ASSERT_TRUE(dates == versions[0].dates || dates == versions[1].dates) << "kill " << i;
        ASSERT_TRUE(things == versions[0].things || things == versions[1].things) << "kill " << i;

        // The store is rewritten whole at each entry: every entry holds one
        // version's value and the file reads without damage.
        SettingsStore store(storeDir.path());
        DeskSettings read;
        read.opacity.clear();
        read.shutdownTime.clear();
        readStoreEntries(read, store);
        ASSERT_TRUE(read.opacity == settings[0].opacity || read.opacity == settings[1].opacity) << "kill " << i;
        ASSERT_TRUE(read.shutdownTime == settings[0].shutdownTime || read.shutdownTime == settings[1].shutdownTime)
            << "kill " << i;
        ASSERT_TRUE(read.timedShutdown == settings[0].timedShutdown || read.timedShutdown == settings[1].timedShutdown);
        ASSERT_FALSE(QFile::exists(store.filePath(kDeskStoreApp) + QStringLiteral(".damaged"))) << "kill " << i;
    }
    EXPECT_GT(killedMidRun, kills / 2);
    std::printf("%d kills while saving, %d of them mid-run\n", kills, killedMidRun);
}
