#pragma once

#include "speech.h"

#include <QByteArray>
#include <QString>

namespace tobrenn::samplemedia {

// What every recording is encoded as: MPEG-1 Layer III, mono, constant bit rate. At these values
// every frame is 216 bytes long (no padding), which keeps repeated recordings simple.
inline constexpr int kMp3SampleRate = 32000;
inline constexpr int kMp3KilobitsPerSecond = 48;

struct Mp3Recording final {
    QByteArray tag;        // ID3v2 with the title
    QByteArray infoFrame;  // the encoder's "Info" frame: frame count and gapless playback
    QByteArray frames;     // the audio frames

    QByteArray file() const { return tag + infoFrame + frames; }
};

// Encodes mono samples taken at `sampleRate` (resampled to kMp3SampleRate). The same input gives
// the same bytes.
Mp3Recording encodeMp3(const Samples &samples, int sampleRate, const QString &title);

}  // namespace tobrenn::samplemedia
