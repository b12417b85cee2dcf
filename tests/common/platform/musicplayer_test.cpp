// The real player loads the sound module only for a sound that is to play.

#include "common/platform/qtimpl.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

bool soundModuleMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("tamseldesk-music");
}

} // namespace

TEST(QtMusicPlayer, LoadsTheSoundModuleOnlyToPlay)
{
    tamsel::platform::QtMusicPlayer player;
    const QString song = QStringLiteral(TAMSEL_TEST_SONG);

    // Silenced, switched off, or given a song while off: nothing to play.
    player.setAddress(QString());
    player.setEnabled(false);
    player.setAddress(song);
    player.setAddress(QString());
    EXPECT_FALSE(soundModuleMapped());
    EXPECT_EQ(player.address(), QString());

    player.setEnabled(true);
    player.setAddress(song);
    EXPECT_TRUE(soundModuleMapped());
    EXPECT_EQ(player.address(), song);
    player.setAddress(QString());
}
