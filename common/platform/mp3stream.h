#pragma once

#include <QIODevice>
#include <QString>

struct mpg123_handle_struct;

namespace tamsel::platform {

// An MP3 file read as 16-bit PCM, decoded a little at a time as the sound
// output pulls it, so a whole song never sits in memory.
class Mp3Stream : public QIODevice {
public:
    explicit Mp3Stream(QObject* parent = nullptr);
    ~Mp3Stream() override;

    // Opens the file and reads up to its first frame; false when it holds
    // no MP3 frames (or cannot be read).
    bool openFile(const QString& path);

    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_finished; }
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    mpg123_handle_struct* m_decoder = nullptr;
    int m_sampleRate = 0;
    int m_channelCount = 0;
    bool m_finished = true;
};

} // namespace tamsel::platform
