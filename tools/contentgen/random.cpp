/*
 * Produces repeatable numbers from a 64-bit state: next() moves the state by a fixed step and
 * scrambles a copy, and each bounded draw takes exactly one such step.
 */
#include "random.h"

namespace tobrenn::contentgen {

quint64 Random::seedFor(quint64 base, quint64 salt) {
    return Random(base ^ (salt * 0xD1B54A32D192ED03ULL)).next();
}

quint64 Random::next() {
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random::below(qsizetype bound) {
    Q_ASSERT(bound > 0);
    return int(next() % quint64(bound));
}

int Random::between(int low, int high) {
    return low + below(high - low + 1);
}

// 0 is never true and 100 always is, yet both still consume a draw.
bool Random::chance(int percent) {
    return below(100) < percent;
}

}  // namespace tobrenn::contentgen
