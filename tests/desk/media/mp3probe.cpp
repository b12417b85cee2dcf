/*
 * Walks an MP3 byte buffer from the end of any ID3v2 tag to the start of any ID3v1 tag, decoding
 * each layer III frame header to find that frame's length and jumping over it. A gap, an
 * unsupported header, a truncated frame or a change of sample rate stops the walk with an error
 * naming the byte offset. Otherwise the frame count and the total samples give the length in
 * seconds.
 */
#include "tests/desk/media/mp3probe.h"

#include <array>

namespace tamsel::test {

namespace {

// Bitrates in kbit/s, looked up by the header's 4-bit index; indexes 0 and 15 are refused before
// the lookup.
constexpr std::array<int, 15> kBitratesMpeg1{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kBitratesMpeg2{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr std::array<int, 3> kRatesMpeg1{44100, 48000, 32000};

int byteAt(const QByteArray& bytes, qsizetype i) { return static_cast<unsigned char>(bytes[i]); }

// Size of an ID3v2 tag at the start, header included; 0 when there is none.
qsizetype id3v2Size(const QByteArray& bytes)
{
    if (bytes.size() < 10 || !bytes.startsWith("ID3"))
        return 0;
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (byteAt(bytes, i) & 0x7f);
    const bool footer = (byteAt(bytes, 5) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

Mp3Probe probeMp3(const QByteArray& bytes)
{
    Mp3Probe probe;
    qsizetype pos = id3v2Size(bytes);
    qsizetype end = bytes.size();
    // An ID3v1 tag is the last 128 bytes when they start with TAG; the length test keeps it from
    // overlapping the ID3v2 tag.
    if (end - pos >= 128 && bytes.mid(end - 128, 3) == "TAG")
        end -= 128;
    double samples = 0.0;
    // Captures pos by reference, so the message names the offset where the walk stopped.
    const auto fail = [&probe, &pos](const char* what) {
        probe.error = QString::fromLatin1(what) + QStringLiteral(" at byte %1").arg(pos);
        return probe;
    };
    while (pos < end) {
        if (end - pos < 4)
            return fail("trailing bytes");
        const int b1 = byteAt(bytes, pos + 1);
        const int b2 = byteAt(bytes, pos + 2);
        const int b3 = byteAt(bytes, pos + 3);
        if (byteAt(bytes, pos) != 0xff || (b1 & 0xe0) != 0xe0)
            return fail("no frame sync");
        const int version = (b1 >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = (b1 >> 1) & 3;  // 1 is layer III
        const int bitrateIndex = b2 >> 4;
        const int rateIndex = (b2 >> 2) & 3;
        if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            return fail("not a layer III frame header");
        const bool mpeg1 = version == 3;
        const int bitrate = (mpeg1 ? kBitratesMpeg1 : kBitratesMpeg2)[static_cast<std::size_t>(bitrateIndex)];
        // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them.
        const int rate = kRatesMpeg1[static_cast<std::size_t>(rateIndex)] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
        const int padding = (b2 >> 1) & 1;
        // For example, MPEG-1 at 128 kbit/s and 44100 Hz gives 144000 × 128 / 44100 = 417 bytes,
        // or 418 with padding.
        const qsizetype length = (mpeg1 ? 144000 : 72000) * bitrate / rate + padding;
        if (probe.frames == 0) {
            probe.sampleRate = rate;
            probe.firstBitrate = bitrate;
            probe.channels = (b3 >> 6) == 3 ? 1 : 2;
        } else if (rate != probe.sampleRate) {
            return fail("sample rate changes");
        }
        if (pos + length > end)
            return fail("truncated frame");
        ++probe.frames;
        samples += mpeg1 ? 1152 : 576;
        pos += length;
    }
    if (probe.frames == 0)
        probe.error = QStringLiteral("no frames");
    else
        probe.seconds = samples / probe.sampleRate;
    return probe;
}

} // namespace tamsel::test
