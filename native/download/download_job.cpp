#include "download_job.h"

#include "download_manager.h"
#include "download_paths.h"
#include "download_progress.h"
#include "http_reason_phrase.h"
#include "http_transfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace tobrenn {
namespace {

// How far the network may read ahead of the disk. While a piece is written the reply's buffer
// fills up to this, then the socket is no longer read until the buffer has been taken.
constexpr qint64 kReadBufferBytes = 256 * 1024;

bool isHttpAddress(const QUrl &url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A redirect that Qt is following: the head that counts is the one of the next answer. A redirect
// that ends the reply without an error is the final answer.
bool isBeingRedirected(const QNetworkReply &reply) {
    static const QSet<int> followed{301, 302, 303, 305, 307, 308};
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return followed.contains(status) && (!reply.isFinished() || reply.error() != QNetworkReply::NoError);
}

}  // namespace

DownloadJob::DownloadJob(DownloadRequest request, std::shared_ptr<const CancellationToken> token)
    : m_request(std::move(request)),
      m_fileName(downloadFileName(m_request.targetPath)),
      m_token(std::move(token)) {}

// Also when the program ends with the download running: a unique name left behind is a leak.
DownloadJob::~DownloadJob() {
    discardTemporary();
}

void DownloadJob::start() {
    // Queued: the token lives on the main thread, the job on its own.
    connect(m_token.get(), &CancellationToken::cancelled, this, &DownloadJob::cancel);
    if (m_token->isCancelled()) {
        endCancelled();
        return;
    }
    // Other schemes (file:, data:, qrc:) would copy something that is not a download.
    if (!isHttpAddress(m_request.url)) {
        endWithError(QStringLiteral("Protocol \"%1\" is unknown").arg(m_request.url.scheme()));
        return;
    }
    auto *network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_request.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The file gets the bytes as served: otherwise Qt asks for gzip and inflates it, and the
    // announced length would no longer match what is written.
    request.setRawHeader("Accept-Encoding", "identity");
    // Qt's HTTP/2 grants the server more window as data arrives, not as it is read, so the read
    // buffer would not hold the server back; HTTP/1.1 stops reading the socket instead.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    failWhenStalled(request, m_request.stallLimit);
    m_reply = network->get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadJob::receiveHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadJob::receivePieces);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadJob::receiveEnd);
}

void DownloadJob::receiveHead() {
    if (m_headReceived)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;  // no answer at all: the reply ends with the client's error
    if (isBeingRedirected(*m_reply))
        return;
    m_headReceived = true;
    if (const int code = status.toInt(); code < 200 || code > 299) {
        endUpstreamError(code);
        return;
    }
    const std::optional<qint64> length = announcedLength(*m_reply);
    if (!length && m_request.lengthRequired) {
        endWithError(QStringLiteral("No content-length header in response."));
        return;
    }
    m_total = length.value_or(0);
    if (const QString error = openTemporaryBeside(m_temporary, m_request.targetPath); !error.isEmpty())
        endWithError(error);
}

void DownloadJob::receivePieces() {
    receiveHead();
    while (m_reply && m_headReceived && m_reply->bytesAvailable() > 0)
        if (!writePiece(m_reply->readAll()))
            return;
}

void DownloadJob::receiveEnd() {
    receivePieces();
    if (!m_reply)
        return;
    if (m_reply->error() == QNetworkReply::NoError) {
        // Qt takes a close before the announced length for a normal end; the body is incomplete.
        if (m_total > 0 && m_downloaded < m_total)
            endWithError(QStringLiteral("Connection closed"));
        else
            moveIntoPlace();
        return;
    }
    // A transfer error arrives like a piece: a cancel that came first wins.
    if (m_token->isCancelled())
        endCancelled();
    else if (endedByStall(*m_reply))
        endWithError(stallMessage(m_request.stallLimit));
    else
        endWithError(m_reply->errorString());
}

void DownloadJob::cancel() {
    if (!m_ended)
        endCancelled();
}

// False when the download ended here.
bool DownloadJob::writePiece(const QByteArray &piece) {
    if (m_token->isCancelled()) {
        endCancelled();
        return false;
    }
    m_downloaded += piece.size();
    if (m_temporary.write(piece) != piece.size()) {
        endWithError(m_temporary.errorString());
        return false;
    }
    Q_EMIT progressed(progress(DownloadState::Downloading).toJson());
    return true;
}

void DownloadJob::moveIntoPlace() {
    stopNetwork();
    if (!m_temporary.flush()) {
        endWithError(m_temporary.errorString());
        return;
    }
    m_temporary.close();
    if (m_request.check) {
        if (const QString refusal = m_request.check(m_temporary.fileName()); !refusal.isEmpty()) {
            endWithError(refusal);
            return;
        }
    }
    // Replaces an existing target in one step, which QFile::rename refuses to do.
    std::error_code error;
    std::filesystem::rename(m_temporary.filesystemFileName(),
                            QFile(m_request.targetPath).filesystemFileName(), error);
    if (error) {
        endWithError(QString::fromLocal8Bit(error.message()));
        return;
    }
    m_temporary.setFileName(QString());  // it is the target now
    m_ended = true;
    DownloadProgress done = progress(DownloadState::Completed);
    done.percent = 100;
    done.downloadedMb = done.totalMb;
    Q_EMIT completed(done.toJson());
}

void DownloadJob::endUpstreamError(int statusCode) {
    stopNetwork();
    m_ended = true;
    const QString phrase = httpReasonPhrase(statusCode);
    const DownloadProgress failure{
        .id = m_request.id,
        .filePath = m_fileName,
        .state = DownloadState::Failed,
        .failure = QStringLiteral("Upstream error: %1 %2")
                       .arg(statusCode)
                       .arg(phrase.isEmpty() ? QStringLiteral("<unknown status code>") : phrase),
    };
    Q_EMIT failed(QStringLiteral("Upstream error"), failure.toJson());
}

void DownloadJob::endCancelled() {
    stopNetwork();
    discardTemporary();
    m_ended = true;
    Q_EMIT failed(QStringLiteral("Download cancelled"), progress(DownloadState::Cancelled).toJson());
}

void DownloadJob::endWithError(const QString &message) {
    stopNetwork();
    discardTemporary();
    m_ended = true;
    Q_EMIT failed(message, {});
}

// The reply is not read again after this.
void DownloadJob::stopNetwork() {
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

// A failure to remove it is ignored: the end stands.
void DownloadJob::discardTemporary() {
    if (m_temporary.fileName().isEmpty())
        return;
    m_temporary.remove();
    m_temporary.setFileName(QString());
}

DownloadProgress DownloadJob::progress(DownloadState state) const {
    return {
        .id = m_request.id,
        .filePath = m_fileName,
        .percent = static_cast<double>(m_downloaded) / static_cast<double>(m_total) * 100.0,
        .downloadedMb = toMebibytes(m_downloaded),
        .totalMb = toMebibytes(m_total),
        .state = state,
        .failure = {},
    };
}

}  // namespace tobrenn
