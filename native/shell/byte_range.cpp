/*
 * Turns a Range header and a body size into the inclusive range of bytes to send, or the reason
 * there is none.
 */
#include "byte_range.h"

#include <QRegularExpression>

#include <algorithm>

namespace tobrenn {

ByteRange ByteRange::parse(const QByteArray &header, qint64 size) {
    using enum Kind;
    if (header.isEmpty())
        return {Whole, 0, size - 1};
    // At most 18 digits: every such number fits in a qint64.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(
        QStringLiteral("bytes=(?:([0-9]{1,18})-([0-9]{0,18})|-([0-9]{1,18}))")));
    const QRegularExpressionMatch match = plain.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return {Refused};
    if (match.hasCaptured(3)) {
        const qint64 suffix = match.captured(3).toLongLong();
        if (suffix == 0 || size == 0)
            return {Unsatisfiable};
        // With size 1000, "bytes=-500" gives 500 to 999; a suffix longer than the body is cut to
        // all of it.
        return {Part, size - std::min(suffix, size), size - 1};
    }
    const qint64 first = match.captured(1).toLongLong();
    const bool openEnded = match.captured(2).isEmpty();
    const qint64 last = openEnded ? size - 1 : match.captured(2).toLongLong();
    // Only a written end can be reversed. For size 1000, "bytes=1500-" has last 999 and must reach
    // the next test, to be Unsatisfiable rather than Refused.
    if (!openEnded && last < first)
        return {Refused};
    if (first >= size)
        return {Unsatisfiable};
    return {Part, first, std::min(last, size - 1)};
}

}  // namespace tobrenn
