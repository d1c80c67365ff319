#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tobrenn {

// What a request's Range header asks of a body of a known size. Only one range of the plain forms
// ("bytes=500-999", "bytes=500-", "bytes=-500") is taken; anything else is Refused rather than
// guessed at, since the web engine acts on the header itself once the body is handed over.
struct ByteRange {
    enum class Kind {
        Whole,          // no Range header
        Part,           // first..last, both inside the body
        Unsatisfiable,  // a plain range that starts at or past the end, or an empty suffix
        Refused,        // several ranges, another unit, or no number where one belongs
    };

    Kind kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = -1;  // inclusive

    static ByteRange parse(const QByteArray &header, qint64 size);
};

}  // namespace tobrenn
