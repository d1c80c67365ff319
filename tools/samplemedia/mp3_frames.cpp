/*
 * Reads Layer III frame headers and uses the length each one implies to step through a stream. The
 * frames returned are views into the caller's bytes, which must stay alive and unchanged while the
 * views are used. An ID3v2 tag is not a frame, so it has to be skipped before splitting.
 */
#include "mp3_frames.h"

#include <array>

namespace tobrenn::samplemedia {

namespace {

// Entry 0 only fills the place of an index that readFrameHeader() refuses.
constexpr std::array<int, 15> kMpeg1Kbps{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kMpeg2Kbps{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr std::array<int, 3> kMpeg1Rates{44100, 48000, 32000};

}  // namespace

std::optional<Mp3FrameHeader> readFrameHeader(QByteArrayView bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    const auto byte = [&](int i) { return quint32(quint8(bytes[i])); };
    const quint32 header = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    const quint32 sync = header >> 21;
    const quint32 version = (header >> 19) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const quint32 layer = (header >> 17) & 3;    // 1: Layer III
    const quint32 bitrateIndex = (header >> 12) & 15;
    const quint32 rateIndex = (header >> 10) & 3;
    // This must come before the table lookups: bit rate index 15 and sample rate index 3 lie past
    // the ends of the tables.
    if (sync != 0x7FF || version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    Mp3FrameHeader frame;
    frame.sampleRate = kMpeg1Rates[rateIndex] / divisor;
    frame.kilobitsPerSecond = (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[bitrateIndex];
    frame.samplesPerFrame = mpeg1 ? 1152 : 576;
    const int padding = int((header >> 9) & 1);
    // MPEG-1 at 48 kbit/s and 32000 Hz gives 1152 / 8 * 48 * 1000 / 32000 = 216 bytes. The
    // division rounds down, and the padding bit adds one byte.
    frame.length = frame.samplesPerFrame / 8 * frame.kilobitsPerSecond * 1000 / frame.sampleRate + padding;
    return frame;
}

std::vector<QByteArrayView> splitFrames(QByteArrayView stream) {
    std::vector<QByteArrayView> frames;
    for (qsizetype offset = 0; offset < stream.size();) {
        const std::optional<Mp3FrameHeader> header = readFrameHeader(stream.sliced(offset));
        if (!header || offset + header->length > stream.size())
            return {};
        frames.push_back(stream.sliced(offset, header->length));
        offset += header->length;
    }
    return frames;
}

qsizetype id3v2TagSize(QByteArrayView bytes) {
    if (bytes.size() < 10 || !bytes.startsWith("ID3"))
        return 0;
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257; the 10 header bytes, which the field leaves
    // out, make it 267.
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (quint8(bytes[i]) & 0x7F);  // "synchsafe": seven bits a byte
    return 10 + size;
}

}  // namespace tobrenn::samplemedia
