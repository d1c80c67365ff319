#include "mp4_container.h"

#include "mp3_frames.h"

#include <QtEndian>

#include <stdexcept>

namespace tobrenn::samplemedia {

namespace {

// Object type of MPEG-1 audio (ISO/IEC 11172-3) in an elementary stream descriptor.
constexpr quint8 kMpeg1AudioObjectType = 0x6B;
constexpr quint8 kAudioStreamType = 0x05;
constexpr quint16 kUndeterminedLanguage = 0x55C4;  // "und", five bits a letter

QByteArray u8(quint8 value) {
    return QByteArray(1, char(value));
}

QByteArray u16(quint16 value) {
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray u32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray zeros(int count) {
    return QByteArray(count, '\0');
}

QByteArray box(const char (&type)[5], const QByteArray &body) {
    return u32(quint32(8 + body.size())) + QByteArray(type, 4) + body;
}

// A box that starts with a version byte and three flag bytes.
QByteArray fullBox(const char (&type)[5], quint32 flags, const QByteArray &body) {
    return box(type, u32(flags & 0xFFFFFF) + body);
}

// An MPEG-4 descriptor: tag, length, contents (all of ours are shorter than 128 bytes).
QByteArray descriptor(quint8 tag, const QByteArray &body) {
    return u8(tag) + u8(quint8(body.size())) + body;
}

QByteArray identityMatrix() {
    return u32(0x00010000) + u32(0) + u32(0) + u32(0) + u32(0x00010000) + u32(0) + u32(0) + u32(0) +
           u32(0x40000000);
}

QByteArray audioSampleEntry(int sampleRate, int kilobitsPerSecond, int largestFrame) {
    const quint32 bitsPerSecond = quint32(kilobitsPerSecond) * 1000;
    const QByteArray decoderConfig = u8(kMpeg1AudioObjectType) + u8(kAudioStreamType << 2 | 1) +
                                     u32(quint32(largestFrame)).sliced(1) /* buffer size, 24 bits */ +
                                     u32(bitsPerSecond) + u32(bitsPerSecond);
    const QByteArray esDescriptor = descriptor(
        0x03, u16(1) /* stream id */ + u8(0) + descriptor(0x04, decoderConfig) + descriptor(0x06, u8(2)));
    return box("mp4a", zeros(6) + u16(1) /* data reference */ + zeros(8) + u16(1) /* channels */ +
                           u16(16) /* sample size */ + zeros(4) + u32(quint32(sampleRate) << 16) +
                           fullBox("esds", 0, esDescriptor));
}

QByteArray movie(const std::vector<QByteArrayView> &frames, const Mp3FrameHeader &format,
                 quint32 mdatOffset) {
    const quint32 count = quint32(frames.size());
    const quint32 duration = count * quint32(format.samplesPerFrame);  // in samples
    QByteArray sizes;
    int largest = 0;
    for (const QByteArrayView frame : frames) {
        sizes += u32(quint32(frame.size()));
        largest = std::max(largest, int(frame.size()));
    }
    const QByteArray sampleTable = box(
        "stbl",
        fullBox("stsd", 0, u32(1) + audioSampleEntry(format.sampleRate, format.kilobitsPerSecond, largest)) +
            fullBox("stts", 0, u32(1) + u32(count) + u32(quint32(format.samplesPerFrame))) +
            fullBox("stsc", 0, u32(1) + u32(1) + u32(count) + u32(1)) +
            fullBox("stsz", 0, u32(0) + u32(count) + sizes) + fullBox("stco", 0, u32(1) + u32(mdatOffset)));
    const QByteArray media = box(
        "mdia",
        fullBox("mdhd", 0,
                u32(0) + u32(0) + u32(quint32(format.sampleRate)) + u32(duration) +
                    u16(kUndeterminedLanguage) + u16(0)) +
            fullBox("hdlr", 0, u32(0) + QByteArray("soun") + zeros(12) + QByteArray("SoundHandler", 13)) +
            box("minf", fullBox("smhd", 0, u32(0)) +
                            box("dinf", fullBox("dref", 0, u32(1) + fullBox("url ", 1, {}))) + sampleTable));
    // The movie's time scale is the sample rate too, so one duration serves both.
    const QByteArray header =
        fullBox("tkhd", 3 /* enabled, in movie */,
                u32(0) + u32(0) + u32(1) /* track id */ + u32(0) + u32(duration) + zeros(8) + u16(0) +
                    u16(0) + u16(0x0100) /* volume */ + u16(0) + identityMatrix() + u32(0) + u32(0));
    return box("moov", fullBox("mvhd", 0,
                               u32(0) + u32(0) + u32(quint32(format.sampleRate)) + u32(duration) +
                                   u32(0x00010000) + u16(0x0100) + zeros(10) + identityMatrix() + zeros(24) +
                                   u32(2) /* next track id */) +
                           box("trak", header + media));
}

}  // namespace

QByteArray mp4WithMp3Audio(const QByteArray &frames) {
    const std::vector<QByteArrayView> split = splitFrames(frames);
    if (split.empty())
        throw std::invalid_argument("no MPEG audio frames to put in an MP4 file");
    const Mp3FrameHeader format = *readFrameHeader(split.front());
    for (const QByteArrayView frame : split) {
        const Mp3FrameHeader header = *readFrameHeader(frame);
        if (header.sampleRate != format.sampleRate || header.samplesPerFrame != 1152)
            throw std::invalid_argument("an MP4 audio track needs MPEG-1 frames of one sample rate");
    }
    const QByteArray fileType = box("ftyp", QByteArray("isom") + u32(0x200) + QByteArray("isomiso2mp41"));
    // The movie box goes first, so a player can start before the end arrives; its size does not
    // depend on the offset it holds, so a first pass gives the offset.
    const quint32 mdatOffset = quint32(fileType.size() + movie(split, format, 0).size() + 8);
    return fileType + movie(split, format, mdatOffset) + box("mdat", frames);
}

}  // namespace tobrenn::samplemedia
