#include "common/platform/mp3stream.h"

#include <QFile>

#include <mpg123.h>

namespace tamsel::platform {

Mp3Stream::Mp3Stream(QObject* parent)
    : QIODevice(parent)
{
}

Mp3Stream::~Mp3Stream()
{
    close();
}

bool Mp3Stream::openFile(const QString& path)
{
    close();
#if MPG123_API_VERSION < 46
    mpg123_init(); // needed before 1.27 only
#endif
    m_decoder = mpg123_new(nullptr, nullptr);
    if (m_decoder == nullptr)
        return false;
    mpg123_param(m_decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate the decoder knows, always as signed 16-bit samples.
    mpg123_format_none(m_decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(m_decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(m_decoder, QFile::encodeName(path).constData()) != MPG123_OK
        || mpg123_getformat(m_decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0
        || channels <= 0) {
        close();
        return false;
    }
    m_sampleRate = int(rate);
    m_channelCount = channels;
    m_finished = false;
    return QIODevice::open(QIODevice::ReadOnly);
}

void Mp3Stream::close()
{
    if (m_decoder != nullptr) {
        mpg123_close(m_decoder);
        mpg123_delete(m_decoder);
        m_decoder = nullptr;
    }
    m_finished = true;
    if (isOpen())
        QIODevice::close();
}

qint64 Mp3Stream::readData(char* data, qint64 maxSize)
{
    if (m_finished || m_decoder == nullptr)
        return 0;
    size_t done = 0;
    const int result = mpg123_read(m_decoder, data, size_t(maxSize), &done);
    // A new format mid-file keeps the output's format: the samples stay
    // 16-bit and such files are rare enough to play slightly off.
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
        m_finished = true; // the end, or a damaged tail
    return qint64(done);
}

qint64 Mp3Stream::writeData(const char*, qint64)
{
    return -1;
}

} // namespace tamsel::platform
