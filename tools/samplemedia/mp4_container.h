#pragma once

#include <QByteArray>

namespace tobrenn::samplemedia {

// An MP4 file (ISO base media format) with one audio track holding the given MPEG-1 Layer III
// frames unchanged: what the sample content's video links point at. Throws std::invalid_argument
// when `frames` are not whole MPEG-1 frames of one sample rate.
QByteArray mp4WithMp3Audio(const QByteArray &frames);

}  // namespace tobrenn::samplemedia
