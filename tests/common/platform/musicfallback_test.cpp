// Where no sound server answers, the player hands the song to Qt's media
// player, which can still reach ALSA.

#include "common/platform/qtimpl.h"
#include "tests/support/eventwait.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MusicWithoutSoundServer, FallsBackToTheMediaPlayer)
{
    QTemporaryDir dir;
    qputenv("PULSE_SERVER", QByteArray("unix:") + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    tamsel::platform::QtMusicPlayer player;
    player.setAddress(QStringLiteral(TAMSEL_TEST_SONG));
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("tamseldesk-music"));
    EXPECT_TRUE(mapped.contains("libgstreamer"));
    player.setAddress(QString());
    tamsel::test::settle(100);
}
