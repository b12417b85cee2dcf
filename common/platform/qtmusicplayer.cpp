#include "common/platform/qtimpl.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace tamsel::platform {

QtMusicPlayer::QtMusicPlayer(QObject* parent)
    : MusicPlayer(parent)
    , m_player(new QMediaPlayer(this))
    , m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        switch (state) {
        case QMediaPlayer::StoppedState: emit stateChanged(Stopped); break;
        case QMediaPlayer::PausedState: emit stateChanged(Paused); break;
        case QMediaPlayer::PlayingState: emit stateChanged(Playing); break;
        }
    });
}

void QtMusicPlayer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_player->stop();
}

void QtMusicPlayer::setAddress(const QString& path)
{
    m_address = path;
    if (path.isEmpty()) {
        m_player->stop();
        m_player->setSource(QUrl());
        return;
    }
    m_player->setSource(QUrl::fromLocalFile(path));
    if (m_enabled)
        m_player->play();
}

} // namespace tamsel::platform
