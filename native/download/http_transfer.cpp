/*
 * Sets the stall limit on a request and reads from a reply's headers what a resumed transfer
 * needs: length, range and file version.
 */
#include "http_transfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace tobrenn {

void failWhenStalled(QNetworkRequest &request, std::chrono::milliseconds limit) {
    // Qt takes the limit as an int of milliseconds, and zero turns the timeout off.
    request.setTransferTimeout(static_cast<int>(limit.count()));
}

bool endedByStall(const QNetworkReply &reply) {
    // Qt reports a transfer timeout with the same error as a call to abort(); the code alone can't
    // tell them apart.
    return reply.error() == QNetworkReply::OperationCanceledError;
}

QString stallMessage(std::chrono::milliseconds limit) {
    return QStringLiteral("The transfer stalled: no data came for %1 s")
        .arg(static_cast<double>(limit.count()) / 1000.0);
}

std::optional<qint64> announcedLength(const QNetworkReply &reply) {
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    // Zero passes as a real length, so an empty body differs from an unannounced one.
    if (!length.isValid() || length.toLongLong() < 0)
        return std::nullopt;
    return length.toLongLong();
}

std::optional<ContentRange> contentRangeOf(const QNetworkReply &reply) {
    static const QRegularExpression byteRange(QStringLiteral(R"(^\s*bytes\s+(\d+)-(\d+)/(\d+|\*)\s*$)"));
    const QRegularExpressionMatch match =
        byteRange.match(QString::fromLatin1(reply.rawHeader("Content-Range")));
    if (!match.hasMatch())
        return std::nullopt;
    return ContentRange{
        .first = match.captured(1).toLongLong(),
        .total = match.captured(3) == QLatin1String("*") ? 0 : match.captured(3).toLongLong(),
    };
}

QString validatorOf(const QNetworkReply &reply) {
    const QString etag = QString::fromLatin1(reply.rawHeader("ETag")).trimmed();
    if (etag.startsWith(QLatin1Char('"')))
        return etag;
    return QString::fromLatin1(reply.rawHeader("Last-Modified")).trimmed();
}

}  // namespace tobrenn
