#include "common/platform/mp3stream.h"
#include "common/platform/musicengines.h"
#include "common/platform/musicplayer.h"

#include <QAudioSink>
#include <QMediaDevices>
#include <QPointer>

namespace tamsel::platform {
namespace {

class SinkMusicEngine final : public MusicEngine {
public:
    SinkMusicEngine(QAudioDevice device, std::function<void(int)> onStateChanged)
        : m_device(std::move(device))
        , m_report(std::move(onStateChanged))
    {
    }

    ~SinkMusicEngine() override { release(); }

    void play(const QString& path) override
    {
        stop();
        auto stream = std::make_unique<Mp3Stream>();
        if (!stream->openFile(path))
            return;
        QAudioFormat format;
        format.setSampleRate(stream->sampleRate());
        format.setChannelCount(stream->channelCount());
        format.setSampleFormat(QAudioFormat::Int16);
        m_sink = new QAudioSink(m_device, format);
        stream->setParent(m_sink); // the sink reads it until it goes
        m_stream = stream.release();
        m_sink->start(m_stream);
        if (m_sink->error() != QAudio::NoError) {
            release();
            return;
        }
        // Connected after start(): a sink that cannot open reports so from
        // inside start() itself.
        QObject::connect(m_sink, &QAudioSink::stateChanged, m_sink, [this](QAudio::State state) {
            // Pulling from a finished stream leaves the sink idle; a passing
            // underrun is not an end.
            const QAudio::Error error = m_sink->error();
            if ((state == QAudio::IdleState && m_stream->atEnd())
                || (error != QAudio::NoError && error != QAudio::UnderrunError))
                stop();
        });
        m_report(MusicPlayer::Playing);
    }

    void stop() override
    {
        const bool wasPlaying = playing();
        release();
        if (wasPlaying)
            m_report(MusicPlayer::Stopped);
    }

    bool playing() const override { return m_sink != nullptr; }

private:
    void release()
    {
        if (m_sink == nullptr)
            return;
        QAudioSink* sink = std::exchange(m_sink, nullptr);
        m_stream = nullptr;
        sink->disconnect();
        sink->stop();
        // This may run inside the sink's own signal.
        sink->deleteLater();
    }

    QAudioDevice m_device;
    std::function<void(int)> m_report;
    QAudioSink* m_sink = nullptr;
    Mp3Stream* m_stream = nullptr; // owned by m_sink
};

} // namespace

std::unique_ptr<MusicEngine> makeSinkMusicEngine(std::function<void(int)> onStateChanged)
{
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    return std::make_unique<SinkMusicEngine>(std::move(device), std::move(onStateChanged));
}

} // namespace tamsel::platform
