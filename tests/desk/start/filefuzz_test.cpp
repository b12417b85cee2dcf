// Random and damaged settings, schedule and store files: the widget's load
// and unload steps neither crash nor hang on any of them, and a valid set of
// files comes out of a start and an exit byte for byte. A watchdog ends the
// run when one start and exit takes far longer than a start with valid files
// took in the same run. TAMSEL_FUZZ_FILES sets
// the number of cases (2000 when unset); TAMSEL_FUZZ_SEED repeats a run.

#include "common/store/settingsstore.h"
#include "common/text/gbk.h"
#include "common/text/linefile.h"
#include "desk/settings/desksettings.h"
#include "desk/start/countdownwidget.h"
#include "desk/start/schedule.h"
#include "tests/support/fakes.h"
#include "tests/support/fuzzseed.h"
#include "tests/support/memorydir.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace tamsel;
using namespace tamsel::desk;

namespace {

using Clock = std::chrono::steady_clock;

// Ends the process when a case runs past its deadline: a hang is a failure
// that no assertion after it could report.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds limit)
        : m_limit(limit)
        , m_thread([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void arm(int caseNumber)
    {
        std::lock_guard lock(m_mutex);
        m_case = caseNumber;
        m_deadline = Clock::now() + m_limit;
        m_armed = true;
    }
    void disarm()
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(50));
            if (m_armed && Clock::now() > m_deadline) {
                std::fprintf(stderr, "case %d: start and exit took longer than %lld ms\n", m_case,
                    static_cast<long long>(m_limit.count()));
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_armed = false;
    int m_case = 0;
    Clock::time_point m_deadline;
    std::thread m_thread;
};

int envCount(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

class Fuzzer {
public:
    explicit Fuzzer(quint32 seed)
        : m_random(seed)
    {
    }

    int below(int n) { return int(m_random.bounded(n)); }
    bool chance(int percent) { return below(100) < percent; }

    QByteArray randomBytes(int size)
    {
        QByteArray b(size, '\0');
        for (char& c : b)
            c = char(below(256));
        return b;
    }

    // Lead bytes without their trail, lone trail bytes, the 0x80 and 0xFF
    // that GBK never uses.
    QByteArray invalidGbk()
    {
        static const char* pieces[] = {"\x81", "\xFE\x20", "\x80", "\xFF", "\xA1", "\x81\x7F", "\xD6\xD0", "abc"};
        QByteArray b;
        for (int i = below(40); i >= 0; --i)
            b += pieces[below(8)];
        return b;
    }

    // A valid file's lines, damaged one way or another.
    QByteArray mutate(QByteArray b)
    {
        switch (below(7)) {
        case 0: // bit flips
            for (int i = below(8); i >= 0 && !b.isEmpty(); --i)
                b[below(int(b.size()))] = char(b[below(int(b.size()))] ^ (1 << below(8)));
            break;
        case 1: // truncated
            b.truncate(b.isEmpty() ? 0 : below(int(b.size())));
            break;
        case 2: // CR only
            b.replace("\r\n", "\r");
            break;
        case 3: // LF only
            b.replace("\r\n", "\n");
            break;
        case 4: // random bytes inserted
            b.insert(b.isEmpty() ? 0 : below(int(b.size())), randomBytes(1 + below(64)));
            break;
        case 5: // invalid GBK inserted
            b.insert(b.isEmpty() ? 0 : below(int(b.size())), invalidGbk());
            break;
        case 6: // lines repeated
            b += b.left(below(int(b.size()) + 1));
            break;
        }
        return b;
    }

    // One file's content: random, damaged, huge, or with an absurd count.
    QByteArray content(const QByteArray& valid, bool countFile)
    {
        const int kind = below(100);
        if (kind < 10)
            return randomBytes(below(4096));
        if (kind < 15)
            return invalidGbk();
        if (kind < 17) // one line of ten megabytes
            return QByteArray(10 * 1024 * 1024, char('0' + below(10))) + "\r\n" + valid;
        if (kind < 22 && countFile)
            return QByteArray(chance(50) ? "2000000000" : "-2000000000") + "\r\n2020/1/1\r\n";
        if (kind < 25)
            return QByteArray();
        return mutate(valid);
    }

    DeskSettings validSettings()
    {
        DeskSettings s;
        s.eventDate = QDate(1950 + below(100), 1 + below(12), 1 + below(28));
        s.eventName = QStringLiteral("事件") + QString::number(below(100000));
        s.mute = below(2);
        s.ageMode = below(2);
        s.textColour = chance(50) ? QString() : QString::number(below(0x1000000));
        s.webPageShown = below(2);
        s.calendarFontSize = float(8 + below(40)) / 2.0f;
        s.shadow = below(2);
        s.bold = below(2);
        return s;
    }

    Schedule validSchedule()
    {
        Schedule s;
        for (int i = below(6); i > 0; --i)
            s.add(QDate(2000 + below(30), 1 + below(12), 1 + below(28)), QStringLiteral("事%1").arg(below(1000)));
        return s;
    }

private:
    QRandomGenerator m_random;
};

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

TEST(FileFuzz, LoadAndUnloadSurviveAnyFiles)
{
    test::FakeServices fakes;
    fakes.clock.set(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    QTemporaryDir dir(test::memoryTempTemplate());
    QTemporaryDir storeDir(test::memoryTempTemplate());
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    const QString msetPath = dir.filePath(QStringLiteral("Mset.txt"));
    const QString datePath = dir.filePath(QStringLiteral("Data/date.dat"));
    const QString thingPath = dir.filePath(QStringLiteral("Data/thing.dat"));
    const QString storePath = SettingsStore(storeDir.path()).filePath(kDeskStoreApp);

    const quint32 seed = test::fuzzSeed();
    const int cases = envCount("TAMSEL_FUZZ_FILES", 2000);
    std::printf("file fuzz: %d cases, seed %u\n", cases, seed);
    Fuzzer fuzz(seed);

    // The hang limit: a start and exit with valid files, timed in this run,
    // two hundred times over (and never under ten seconds), so a slow or busy
    // machine does not trip it but a start that never ends does.
    ASSERT_TRUE(saveMset(fuzz.validSettings(), dir.path()));
    ASSERT_TRUE(saveSchedule(fuzz.validSchedule(), dir.path()));
    std::vector<Clock::duration> starts;
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point begun = Clock::now();
        SettingsStore store(storeDir.path());
        CountdownWidget form(dir.path(), store);
        form.load();
        form.tick();
        form.unload();
        starts.push_back(Clock::now() - begun);
    }
    std::sort(starts.begin(), starts.end());
    const auto limit = std::max<std::chrono::milliseconds>(std::chrono::seconds(10),
        std::chrono::duration_cast<std::chrono::milliseconds>(starts[starts.size() / 2] * 200));
    Watchdog watchdog(limit);
    int roundTrips = 0;
    for (int c = 0; c < cases; ++c) {
        // A valid set of files, written by the program's own writers.
        const DeskSettings settings = fuzz.validSettings();
        const Schedule schedule = fuzz.validSchedule();
        ASSERT_TRUE(saveMset(settings, dir.path()));
        ASSERT_TRUE(saveSchedule(schedule, dir.path()));
        QFile::remove(storePath);
        {
            SettingsStore store(storeDir.path());
            ASSERT_TRUE(writeStoreEntries(settings, store));
        }
        const QByteArray valid[4] = {bytesOf(msetPath), bytesOf(datePath), bytesOf(thingPath), bytesOf(storePath)};
        const bool damaged = c % 10 != 0;
        if (damaged) {
            const QString paths[4] = {msetPath, datePath, thingPath, storePath};
            for (int f = 0; f < 4; ++f)
                if (fuzz.chance(60))
                    writeBytes(paths[f], fuzz.content(valid[f], f == 1 || f == 2));
        }

        watchdog.arm(c);
        {
            SettingsStore store(storeDir.path());
            CountdownWidget form(dir.path(), store);
            form.load();
            form.tick();
            form.unload();
        }
        watchdog.disarm();

        if (!damaged) {
            ++roundTrips;
            EXPECT_EQ(bytesOf(msetPath), valid[0]) << "case " << c;
            EXPECT_EQ(bytesOf(datePath), valid[1]) << "case " << c;
            EXPECT_EQ(bytesOf(thingPath), valid[2]) << "case " << c;
            EXPECT_EQ(bytesOf(storePath), valid[3]) << "case " << c;
        } else {
            // Whatever came in, what goes out reads back as settings.
            const auto lines = text::readGbkLines(msetPath);
            ASSERT_TRUE(lines) << "case " << c;
            EXPECT_EQ(lines->size(), kMsetLineCount) << "case " << c;
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(roundTrips, 0);
}
