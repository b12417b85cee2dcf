// musicprobe SONG: plays SONG through the real player and sound module (found
// beside this program, as tamseldesk finds it) and prints each state the
// player reports, one a line. Ends as soon as the song plays, or once the
// player has stayed silent for a moment. A crash shows in the exit status.

#include "common/platform/qtimpl.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: musicprobe SONG\n");
        return 2;
    }
    tamsel::platform::QtMusicPlayer player;
    QObject::connect(&player, &tamsel::platform::MusicPlayer::stateChanged, &app, [&player](int state) {
        std::printf("%s\n", state == tamsel::platform::MusicPlayer::Playing ? "playing" : "not playing");
        std::fflush(stdout);
        if (state == tamsel::platform::MusicPlayer::Playing) {
            player.setAddress(QString());
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
    });
    player.setAddress(QString::fromLocal8Bit(argv[1]));
    // A player that cannot play says nothing; let whatever it started run a
    // while before ending.
    QTimer::singleShot(3000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
