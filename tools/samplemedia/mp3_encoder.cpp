#include "mp3_encoder.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>

namespace tobrenn::samplemedia {

namespace {

struct LameClose {
    void operator()(lame_global_flags *flags) const { lame_close(flags); }
};
using Lame = std::unique_ptr<lame_global_flags, LameClose>;

Lame configuredEncoder(int sampleRate, const QString &title) {
    Lame lame(lame_init());
    if (!lame)
        throw std::runtime_error("lame_init failed");
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), kMp3SampleRate);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kMp3KilobitsPerSecond);
    lame_set_bWriteVbrTag(lame.get(), 1);
    // The tag is asked for below and put in front by us: the encoder writes it only to a FILE.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    id3tag_init(lame.get());
    id3tag_v2_only(lame.get());
    id3tag_set_title(lame.get(), title.toLatin1().constData());
    if (lame_init_params(lame.get()) < 0)
        throw std::runtime_error("lame refused its parameters");
    return lame;
}

}  // namespace

Mp3Recording encodeMp3(const Samples &samples, int sampleRate, const QString &title) {
    const Lame lame = configuredEncoder(sampleRate, title);
    // The worst case lame.h gives for one call, and room for the flush.
    QByteArray encoded(qsizetype(samples.size() * 5 / 4 + 7200) * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(encoded.data());
    int written = lame_encode_buffer(lame.get(), samples.data(), samples.data(), int(samples.size()), out,
                                     int(encoded.size()));
    if (written < 0)
        throw std::runtime_error("lame could not encode");
    const int flushed = lame_encode_flush(lame.get(), out + written, int(encoded.size()) - written);
    if (flushed < 0)
        throw std::runtime_error("lame could not flush");
    encoded.truncate(written + flushed);

    Mp3Recording recording;
    recording.tag.resize(qsizetype(lame_get_id3v2_tag(lame.get(), nullptr, 0)));
    lame_get_id3v2_tag(lame.get(), reinterpret_cast<unsigned char *>(recording.tag.data()),
                       size_t(recording.tag.size()));
    // The first frame the encoder gave is a placeholder of the Info frame's size.
    recording.infoFrame.resize(qsizetype(lame_get_lametag_frame(lame.get(), nullptr, 0)));
    lame_get_lametag_frame(lame.get(), reinterpret_cast<unsigned char *>(recording.infoFrame.data()),
                           size_t(recording.infoFrame.size()));
    recording.frames = encoded.sliced(recording.infoFrame.size());
    return recording;
}

}  // namespace tobrenn::samplemedia
