#pragma once

#include <QString>

#include <vector>

namespace tobrenn::samplemedia {

// Mono 16-bit samples at kSpeechSampleRate.
using Samples = std::vector<qint16>;

inline constexpr int kSpeechSampleRate = 22050;

// English words spoken by the espeak-ng program, a fresh process each time: in one process the
// synthesiser carries state from one text to the next, a fresh one gives the same samples for the
// same text on every call. Safe from any thread. Throws std::runtime_error when espeak-ng cannot
// be run or says nothing.
Samples speak(const QString &text);

}  // namespace tobrenn::samplemedia
