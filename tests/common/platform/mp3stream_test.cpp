// MP3 files decoded to 16-bit PCM as the sound output pulls them.

#include "common/platform/mp3stream.h"
#include "tests/support/filebytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using tamsel::platform::Mp3Stream;
using tamsel::test::fileBytes;

// Totals from draining one stream: bytes of PCM read, whether any sample was nonzero, and whether
// atEnd held once the loop stopped.
struct Decoded {
    qint64 bytes = 0;
    bool sound = false; // some sample is not silence
    bool ended = false;
};

// Reads in 4096-byte chunks until atEnd, taking each pair of bytes as one signed 16-bit sample in
// the machine's byte order.
Decoded decodeAll(Mp3Stream& stream)
{
    Decoded d;
    char buffer[4096];
    // Far more reads than any of the files needs: an end that never comes
    // fails the test instead of hanging it.
    for (int reads = 0; reads < 100000 && !stream.atEnd(); ++reads) {
        // A negative count fails the test here.
        const qint64 got = stream.read(buffer, sizeof buffer);
        EXPECT_GE(got, 0);
        // Steps two bytes at a time; a lone last byte of an odd-sized read is not looked at.
        for (qint64 i = 0; i + 1 < got; i += 2) {
            std::int16_t sample;
            std::memcpy(&sample, buffer + i, 2);
            d.sound = d.sound || sample != 0;
        }
        d.bytes += got;
    }
    d.ended = stream.atEnd();
    return d;
}

// Playing time of a byte count at two bytes per sample per channel; for 44100 Hz stereo, 176400
// bytes give 1.0 s.
double seconds(const Mp3Stream& stream, qint64 bytes)
{
    return double(bytes) / (2.0 * stream.channelCount() * stream.sampleRate());
}

} // namespace

TEST(Mp3Stream, DecodesBothBuiltInSoundsToTheirEnd)
{
    // Each built-in sound is opened and drained in turn; SCOPED_TRACE names the file in any
    // failure.
    for (const char* path : {TAMSEL_TEST_SONG, TAMSEL_TEST_SHORT_SOUND}) {
        SCOPED_TRACE(path);
        Mp3Stream stream;
        ASSERT_TRUE(stream.openFile(QString::fromUtf8(path)));
        EXPECT_GE(stream.sampleRate(), 8000);
        EXPECT_LE(stream.sampleRate(), 48000);
        EXPECT_GE(stream.channelCount(), 1);
        EXPECT_LE(stream.channelCount(), 2);
        const Decoded d = decodeAll(stream);
        EXPECT_TRUE(d.ended);
        EXPECT_TRUE(d.sound);
        // Only whole frames come out: for stereo the total must be a multiple of 4 bytes.
        EXPECT_EQ(d.bytes % (2 * stream.channelCount()), 0);
        // Between half a second and ten minutes, so an empty decode or one that runs on fails.
        EXPECT_GT(seconds(stream, d.bytes), 0.5);
        EXPECT_LT(seconds(stream, d.bytes), 600.0);
    }
}

// A file cut short (a copy that stopped half way) plays what it has.
TEST(Mp3Stream, FileCutShortPlaysItsHeadAndEnds)
{
    const QByteArray song = fileBytes(QString::fromUtf8(TAMSEL_TEST_SONG));
    ASSERT_FALSE(song.isEmpty());
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut.mp3"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Keeps the first half of the file's bytes, as if a copy had stopped midway.
    out.write(song.left(song.size() / 2));
    out.close();

    Mp3Stream whole;
    ASSERT_TRUE(whole.openFile(QString::fromUtf8(TAMSEL_TEST_SONG)));
    const double wholeSeconds = seconds(whole, decodeAll(whole).bytes);
    Mp3Stream half;
    ASSERT_TRUE(half.openFile(cut));
    const Decoded d = decodeAll(half);
    EXPECT_TRUE(d.ended);
    // Half the bytes should give about half the playing time, between 0.4 and 0.6 of the whole.
    EXPECT_NEAR(seconds(half, d.bytes) / wholeSeconds, 0.5, 0.1);
}

TEST(Mp3Stream, RefusesWhatIsNoMp3)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // An empty file, repeated text, a picture and a path that does not exist must all be refused.
    const QString cases[] = {
        write("empty.mp3", QByteArray()),
        write("text.mp3", QByteArray("2013/9/9\r\n 0 \r\n").repeated(2000)),
        write("picture.mp3", fileBytes(QString::fromUtf8(TAMSEL_TEST_PICTURE))),
        dir.filePath(QStringLiteral("missing.mp3")),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        Mp3Stream stream;
        EXPECT_FALSE(stream.openFile(path));
        // A refused stream reads as ended and not open, so a caller draining it stops at once.
        EXPECT_TRUE(stream.atEnd());
        EXPECT_FALSE(stream.isOpen());
    }
}
