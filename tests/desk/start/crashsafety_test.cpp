// Kills a process at random moments while it saves the widget's files in a
// loop (the functions of the unload step, switching between two versions)
// and checks that every file is always one whole version, never a mix or a
// truncation. The number of kills comes from TAMSEL_CRASH_KILLS (1000 when
// unset). The saver is a forked copy of this process: no start-up cost, so a
// thousand kills take seconds.

#include "common/store/settingsstore.h"
#include "desk/settings/desksettings.h"
#include "desk/start/schedule.h"
#include "tests/desk/start/saveversions.h"
#include "tests/support/memorydir.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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
    QTemporaryDir dir(test::memoryTempTemplate());
    const test::SavedVersion v = test::savedVersion(which);
    EXPECT_TRUE(saveMset(v.settings, dir.path()));
    EXPECT_TRUE(saveSchedule(v.schedule, dir.path()));
    return {bytesOf(dir.filePath(QStringLiteral("Mset.txt"))), bytesOf(dir.filePath(QStringLiteral("Data/date.dat"))),
        bytesOf(dir.filePath(QStringLiteral("Data/thing.dat")))};
}

// One round of the unload step's saves.
void saveRound(const test::SavedVersion& v, const QString& dir, SettingsStore& store)
{
    saveMset(v.settings, dir);
    writeStoreEntries(v.settings, store);
    saveSchedule(v.schedule, dir);
}

// Saves both versions in turn until killed; writes one byte to `ready`
// as it starts.
[[noreturn]] void saveForever(const QString& dir, const QString& storeDir, int ready)
{
    SettingsStore store(storeDir);
    const test::SavedVersion versions[2] = {test::savedVersion(0), test::savedVersion(1)};
    const char one = 1;
    [[maybe_unused]] const auto n = ::write(ready, &one, 1);
    ::close(ready);
    for (long round = 1;; ++round)
        saveRound(versions[round % 2], dir, store);
}

} // namespace

TEST(CrashSafety, EveryFileIsOneWholeVersionAfterAKillMidSave)
{
    const VersionBytes versions[2] = {bytesOfVersion(0), bytesOfVersion(1)};
    const DeskSettings settings[2] = {test::savedVersion(0).settings, test::savedVersion(1).settings};
    QTemporaryDir dir(test::memoryTempTemplate());
    QTemporaryDir storeDir(test::memoryTempTemplate());
    // The files exist before the first kill; the kills fall anywhere within
    // a round, however long a round takes on this machine.
    const auto started = std::chrono::steady_clock::now();
    {
        SettingsStore store(storeDir.path());
        saveRound(test::savedVersion(1), dir.path(), store);
        saveRound(test::savedVersion(0), dir.path(), store);
    }
    const auto round = std::max<std::int64_t>(
        1000, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count() / 2);
    const int kills = killCount();
    for (int i = 0; i < kills; ++i) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            ::close(pipeFds[0]);
            saveForever(dir.path(), storeDir.path(), pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char ready = 0;
        ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1) << "kill " << i;
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(qint64(round * 3 / 2))));
        int status = 0;
        ::kill(saver, SIGKILL);
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << i;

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
    std::printf("%d kills while saving (a round takes %lld us)\n", kills, static_cast<long long>(round));
}
