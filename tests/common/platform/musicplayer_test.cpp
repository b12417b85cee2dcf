// The real player with the real sound module, playing into a sound server of
// the test's own whose only output is a null sink.

#include "common/platform/mp3stream.h"
#include "common/platform/qtimpl.h"
#include "tests/support/eventwait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using tamsel::platform::MusicPlayer;
using tamsel::platform::QtMusicPlayer;
using tamsel::test::waitFor;

// A private PulseAudio server for the whole test program; the player's
// sound output connects to it once per process.
class PrivateSoundServer : public ::testing::Environment {
public:
    static bool ready() { return s_ready; }

    void SetUp() override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !m_dir.isValid())
            return;
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            env.insert(QString::fromLatin1(name), m_dir.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        m_server.setProcessEnvironment(env);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                 QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                                 QStringLiteral("--load=module-null-sink"),
                                 QStringLiteral("--load=module-native-protocol-unix socket=") + socket});
        if (!m_server.waitForStarted(5000))
            return;
        s_ready = waitFor([&] { return QFile::exists(socket); }, 10000);
        qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(socket));
    }

    void TearDown() override
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

private:
    static inline bool s_ready = false;
    QTemporaryDir m_dir;
    QProcess m_server;
};

[[maybe_unused]] const auto* const kServer = ::testing::AddGlobalTestEnvironment(new PrivateSoundServer);

QByteArray ownMaps()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

double durationOf(const char* path)
{
    tamsel::platform::Mp3Stream stream;
    if (!stream.openFile(QString::fromUtf8(path)))
        return 0;
    qint64 bytes = 0;
    char buffer[8192];
    while (!stream.atEnd())
        bytes += stream.read(buffer, sizeof buffer);
    return double(bytes) / (2.0 * stream.channelCount() * stream.sampleRate());
}

// The states the player reports, with the time each came.
struct StateLog {
    explicit StateLog(MusicPlayer& player)
    {
        clock.start();
        QObject::connect(&player, &MusicPlayer::stateChanged, [this](int state) {
            states.push_back(state);
            at.push_back(clock.elapsed());
        });
    }
    QElapsedTimer clock;
    std::vector<int> states;
    std::vector<qint64> at;
};

class SoundServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateSoundServer::ready())
            GTEST_SKIP() << "no PulseAudio to play into";
    }
};

} // namespace

TEST_F(SoundServer, LoadsTheSoundModuleOnlyToPlay)
{
    QtMusicPlayer player;
    const QString song = QStringLiteral(TAMSEL_TEST_SONG);

    // Silenced, switched off, or given a song while off: nothing to play.
    player.setAddress(QString());
    player.setEnabled(false);
    player.setAddress(song);
    player.setAddress(QString());
    EXPECT_FALSE(ownMaps().contains("tamseldesk-music"));
    EXPECT_EQ(player.address(), QString());

    player.setEnabled(true);
    player.setAddress(song);
    EXPECT_TRUE(ownMaps().contains("tamseldesk-music"));
    EXPECT_EQ(player.address(), song);
    player.setAddress(QString());
}

// The short sound streams at its own pace and reports its end by itself,
// without the media framework's decoders ever being loaded.
TEST_F(SoundServer, ShortSoundPlaysAtItsPaceAndReportsItsEnd)
{
    const double seconds = durationOf(TAMSEL_TEST_SHORT_SOUND);
    ASSERT_GT(seconds, 0.5);
    QtMusicPlayer player;
    StateLog log(player);
    player.setAddress(QStringLiteral(TAMSEL_TEST_SHORT_SOUND));
    ASSERT_TRUE(waitFor([&] { return log.states.size() >= 2; }, int(seconds * 3000) + 20000));
    EXPECT_EQ(log.states, (std::vector<int>{MusicPlayer::Playing, MusicPlayer::Stopped}));
    // The null sink takes samples at the real rate, so the end comes no
    // sooner than the sound's own length (a player that reports the end
    // when the file is read is wrong); later only by what a busy machine adds.
    const double played = double(log.at[1] - log.at[0]) / 1000.0;
    std::printf("short sound: %.2f s long, end reported after %.2f s\n", seconds, played);
    EXPECT_GT(played, seconds * 0.8);
    EXPECT_FALSE(ownMaps().contains("libgstreamer"));
}

// Silencing stops at once; a file that is no MP3 plays nothing; the player
// still plays afterwards.
TEST_F(SoundServer, SilenceAndBadFilesLeaveThePlayerUsable)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.mp3"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("not a song\r\n").repeated(1000));
    f.close();

    QtMusicPlayer player;
    StateLog log(player);
    player.setAddress(QStringLiteral(TAMSEL_TEST_SONG));
    ASSERT_TRUE(waitFor([&] { return log.states.size() == 1; }));
    tamsel::test::settle(300);
    player.setAddress(QString());
    ASSERT_TRUE(waitFor([&] { return log.states.size() == 2; }, 2000));
    EXPECT_EQ(log.states, (std::vector<int>{MusicPlayer::Playing, MusicPlayer::Stopped}));

    player.setAddress(bad);
    tamsel::test::settle(300);
    EXPECT_EQ(log.states.size(), 2u);

    player.setAddress(QStringLiteral(TAMSEL_TEST_SONG));
    ASSERT_TRUE(waitFor([&] { return log.states.size() == 3; }));
    EXPECT_EQ(log.states.back(), MusicPlayer::Playing);
    player.setEnabled(false);
    ASSERT_TRUE(waitFor([&] { return log.states.size() == 4; }, 2000));
    EXPECT_EQ(log.states.back(), MusicPlayer::Stopped);
}
