#include "http_transfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace tobrenn {

void failWhenStalled(QNetworkRequest &request, std::chrono::milliseconds limit) {
    request.setTransferTimeout(static_cast<int>(limit.count()));
}

bool endedByStall(const QNetworkReply &reply) {
    return reply.error() == QNetworkReply::OperationCanceledError;
}

QString stallMessage(std::chrono::milliseconds limit) {
    return QStringLiteral("The transfer stalled: no data came for %1 s")
        .arg(static_cast<double>(limit.count()) / 1000.0);
}

std::optional<qint64> announcedLength(const QNetworkReply &reply) {
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid() || length.toLongLong() < 0)
        return std::nullopt;
    return length.toLongLong();
}

}  // namespace tobrenn
