#pragma once

#include <QByteArrayView>

#include <optional>

#include <vector>

namespace tobrenn::samplemedia {

// MPEG audio Layer III frame headers, enough to walk a stream of frames.
struct Mp3FrameHeader final {
    int sampleRate = 0;
    int kilobitsPerSecond = 0;
    int length = 0;           // bytes, header included
    int samplesPerFrame = 0;  // 1152 for MPEG-1, 576 for MPEG-2 and 2.5
};

// The header at the start of `bytes`, or nothing when they do not start with one.
std::optional<Mp3FrameHeader> readFrameHeader(QByteArrayView bytes);

// The frames of `stream`, which must be whole frames back to back; an empty list when anything
// else is found.
std::vector<QByteArrayView> splitFrames(QByteArrayView stream);

// The size of the ID3v2 tag at the start of `bytes`, 0 when there is none.
qsizetype id3v2TagSize(QByteArrayView bytes);

}  // namespace tobrenn::samplemedia
