#pragma once

#include <QtGlobal>

#include <iterator>

namespace tobrenn::contentgen {

// SplitMix64 with bounded draws of our own: the standard library's distributions differ from one
// implementation to the next, and the databases must come out byte-identical everywhere.
class Random final {
public:
    explicit Random(quint64 seed) : m_state(seed) {}

    // A seed for an independent stream, so that one part of the content can change without
    // shifting every draw after it.
    static quint64 seedFor(quint64 base, quint64 salt);

    quint64 next();
    int below(qsizetype bound);      // 0 .. bound - 1
    int between(int low, int high);  // low .. high, both included
    bool chance(int percent);

    template <typename List>
    auto pick(const List &list) {
        return list[below(std::size(list))];
    }

private:
    quint64 m_state;
};

}  // namespace tobrenn::contentgen
