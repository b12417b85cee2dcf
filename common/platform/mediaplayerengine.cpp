/*
 * Wraps QMediaPlayer behind the MusicEngine interface. play sets a local file as the source and
 * starts it. stop halts playback and clears the source. Each playback state change is translated
 * into MusicPlayer's state values and passed to the callback given at construction.
 */
#include "common/platform/musicengines.h"
#include "common/platform/musicplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace tamsel::platform {
namespace {

class MediaPlayerEngine final : public MusicEngine {
public:
    explicit MediaPlayerEngine(std::function<void(int)> onStateChanged)
    {
        m_player.setAudioOutput(&m_output);
        // The player is the connection's context, so the translation ends when the player is
        // destroyed.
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
        // An empty source unloads the media, so the next play always starts from a fresh source.
        m_player.setSource(QUrl());
    }

    // Paused and stopped both count as not playing.
    bool playing() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }

private:
    QAudioOutput m_output; // before the player, which uses it until it goes
    QMediaPlayer m_player;
};

} // namespace

std::unique_ptr<MusicEngine> makeMediaPlayerEngine(std::function<void(int)> onStateChanged)
{
    return std::make_unique<MediaPlayerEngine>(std::move(onStateChanged));
}

} // namespace tamsel::platform
