#pragma once

#include <QByteArray>
#include <QString>

namespace tamsel::test {

// What the frame headers of an MPEG audio layer III file say.
struct Mp3Probe {
    QString error;         // empty when every byte belongs to a tag or a frame
    int frames = 0;
    int sampleRate = 0;    // the same in every frame, else an error
    int channels = 0;
    int firstBitrate = 0;  // kbit/s of the first frame
    double seconds = 0.0;  // frames x samples per frame / sample rate
};

// Walks the file frame by frame from the first byte after an ID3v2 tag to the
// end (an ID3v1 tag may close it). Any byte that is not part of a frame is an error.
Mp3Probe probeMp3(const QByteArray& bytes);

} // namespace tamsel::test
