// The music module: QMediaPlayer and QAudioOutput behind MusicEngine.

#include "common/platform/musicengine.h"
#include "common/platform/musicplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace tamsel::platform {
namespace {

// Wraps one QMediaPlayer playing one local file at a time, and reports each playback state change
// through the callback as a MusicPlayer::State number.
class QtMusicEngine final : public MusicEngine {
public:
    explicit QtMusicEngine(std::function<void(int)> onStateChanged)
    {
        m_player.setAudioOutput(&m_output);
        // The connection has m_player as its context, so it ends with the player; the callback is
        // moved into the lambda and lives as long as the connection.
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player,
                         [report = std::move(onStateChanged)](QMediaPlayer::PlaybackState state) {
                             switch (state) {
                             case QMediaPlayer::StoppedState: report(MusicPlayer::Stopped); break;
                             case QMediaPlayer::PausedState: report(MusicPlayer::Paused); break;
                             case QMediaPlayer::PlayingState: report(MusicPlayer::Playing); break;
                             }
                         });
    }

    void play(const QString& path) override
    {
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
    }

    void stop() override
    {
        m_player.stop();
        // After stop the source is emptied, so the player no longer holds the song's file.
        m_player.setSource(QUrl());
    }

    bool playing() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }

private:
    QAudioOutput m_output; // before the player, which uses it until it goes
    QMediaPlayer m_player;
};

} // namespace
} // namespace tamsel::platform

extern "C" Q_DECL_EXPORT tamsel::platform::MusicEngine*
tamselCreateMusicEngine(std::function<void(int)> onStateChanged)
{
    // The caller owns the returned engine.
    return new tamsel::platform::QtMusicEngine(std::move(onStateChanged));
}
