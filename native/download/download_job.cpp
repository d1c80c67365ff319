#include "download_job.h"

#include "core/durable_file.h"
#include "download_manager.h"
#include "download_paths.h"
#include "download_progress.h"
#include "http_reason_phrase.h"
#include "http_transfer.h"
#include "web_page_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>

namespace tobrenn {
namespace {

// How far the network may read ahead of the disk. While a piece is written the reply's buffer
// fills up to this, then the socket is no longer read until the buffer has been taken.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// How often a growing partial is synced and its record moved on: a power cut loses at most this
// much of the transfer, and a sync a second costs nothing a download would notice.
constexpr qint64 kCheckpointMs = 1000;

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
      m_token(std::move(token)),
      m_partial(m_request.targetPath) {}

// Also when the program ends with the download running: a temporary file of its own is a leak
// that nothing reuses, while the partial is what the next download of the target resumes.
DownloadJob::~DownloadJob() {
    dropReceived(Received::Keep);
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
    m_network = new QNetworkAccessManager(this);
    if (m_partial.claim()) {
        qint64 kept = 0;
        m_resuming = m_partial.resumable(m_request.url, kept);
        m_downloaded = kept;
    }
    request();
}

void DownloadJob::request() {
    QNetworkRequest request(m_request.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The file gets the bytes as served: otherwise Qt asks for gzip and inflates it, and the
    // announced length would no longer match what is written.
    request.setRawHeader("Accept-Encoding", "identity");
    // Qt's HTTP/2 grants the server more window as data arrives, not as it is read, so the read
    // buffer would not hold the server back; HTTP/1.1 stops reading the socket instead.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (m_resuming) {
        // The rest only while the server has the version the kept bytes come from; else all of it.
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_downloaded) + '-');
        request.setRawHeader("If-Range", m_resuming->validator.toLatin1());
    }
    failWhenStalled(request, m_request.stallLimit);
    m_reply = m_network->get(request);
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
    if (!acceptHead(status.toInt()))
        return;
    if (const QString error = openBodyFile(validatorOf(*m_reply)); !error.isEmpty())
        endWithError(error);
}

// Sets the whole file's length and where the body starts in it; false when the download ended
// or started over here.
bool DownloadJob::acceptHead(int statusCode) {
    const bool resuming = m_resuming.has_value();
    std::optional<ContentRange> range;
    if (statusCode == 206)
        range = contentRangeOf(*m_reply);
    // The kept bytes cannot be continued: a range past the end of what the server now has, or
    // not the range asked for.
    if ((resuming && statusCode == 416) || (statusCode == 206 && (!range || range->first != m_downloaded))) {
        restartFromZero();
        return false;
    }
    if (statusCode < 200 || statusCode > 299) {
        endUpstreamError(statusCode);
        return false;
    }
    // Nothing of it is written, so the bytes kept from before stay good.
    if (isWebPageType(m_reply->header(QNetworkRequest::ContentTypeHeader).toString())) {
        endWithError(QString::fromLatin1(kWebPageRefusal), Received::Keep);
        return false;
    }
    std::optional<qint64> total;
    if (range) {
        if (range->total > 0)
            total = range->total;
    } else {
        total = announcedLength(*m_reply);
        m_downloaded = 0;  // the whole file comes, from its first byte
    }
    if (!total && m_request.lengthRequired) {
        endWithError(QStringLiteral("No content-length header in response."));
        return false;
    }
    m_total = total.value_or(0);
    return true;
}

// The partial when the server names this version of the file and no other download of the
// target holds it; otherwise a temporary file of its own.
QString DownloadJob::openBodyFile(const QString &validator) {
    if (m_partial.claimed() && !validator.isEmpty()) {
        m_sinceCheckpoint.start();
        return m_partial.open(m_body,
                              {.validator = validator, .total = m_total, .urlPath = m_request.url.path()},
                              m_downloaded);
    }
    // Kept bytes of a version that can no longer be named are of no use.
    if (m_partial.claimed())
        m_partial.discard();
    m_downloaded = 0;
    return openTemporaryBeside(m_body, m_request.targetPath);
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
            endWithError(QStringLiteral("Connection closed"), Received::Keep);
        else
            moveIntoPlace();
        return;
    }
    // A transfer error arrives like a piece: a cancel that came first wins.
    if (m_token->isCancelled())
        endCancelled();
    else if (endedByStall(*m_reply))
        endWithError(stallMessage(m_request.stallLimit), Received::Keep);
    else
        endWithError(m_reply->errorString(), Received::Keep);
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
    if (const QString error = writeAll(m_body, piece); !error.isEmpty()) {
        endWithError(error);
        return false;
    }
    if (writingPartial() && m_sinceCheckpoint.hasExpired(kCheckpointMs)) {
        if (const QString error = m_partial.checkpoint(m_downloaded); !error.isEmpty()) {
            endWithError(error);
            return false;
        }
        m_sinceCheckpoint.start();
    }
    Q_EMIT progressed(progress(DownloadState::Downloading).toJson());
    return true;
}

void DownloadJob::moveIntoPlace() {
    stopNetwork();
    if (!m_body.flush()) {
        endWithError(m_body.errorString());
        return;
    }
    m_body.close();
    if (beginsLikeWebPage(m_body.fileName())) {
        endWithError(QString::fromLatin1(kWebPageRefusal));
        return;
    }
    if (m_request.check) {
        if (const QString refusal = m_request.check(m_body.fileName()); !refusal.isEmpty()) {
            endWithError(refusal);
            return;
        }
    }
    if (const QString error = replaceDurably(m_body.fileName(), m_request.targetPath); !error.isEmpty()) {
        endWithError(error);
        return;
    }
    m_body.setFileName(QString());  // it is the target now
    m_partial.finish();
    m_ended = true;
    DownloadProgress done = progress(DownloadState::Completed);
    done.percent = 100;
    done.downloadedMb = done.totalMb;
    Q_EMIT completed(done.toJson());
}

// Once only: a server that keeps answering other ranges than asked ends the download.
void DownloadJob::restartFromZero() {
    if (m_restarted) {
        endWithError(QStringLiteral("The server answered another part of the file than was asked for."));
        return;
    }
    m_restarted = true;
    stopNetwork();
    m_partial.discard();
    m_partial.claim();
    m_resuming.reset();
    m_downloaded = 0;
    m_headReceived = false;
    request();
}

void DownloadJob::endUpstreamError(int statusCode) {
    stopNetwork();
    dropReceived(Received::Keep);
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
    dropReceived(Received::Discard);
    m_ended = true;
    Q_EMIT failed(QStringLiteral("Download cancelled"), progress(DownloadState::Cancelled).toJson());
}

void DownloadJob::endWithError(const QString &message, Received received) {
    stopNetwork();
    dropReceived(received);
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

// A temporary file of its own always goes; the partial is kept only when asked to, and the lock
// goes in both cases before the call is answered, so a next call at once may resume. A failure to
// remove is ignored: the end stands.
void DownloadJob::dropReceived(Received received) {
    const bool isPartial = writingPartial();
    // What the next attempt resumes from; a failed sync leaves the last checkpoint in force.
    if (isPartial && received == Received::Keep)
        m_partial.checkpoint(m_downloaded);
    m_body.close();
    if (!m_body.fileName().isEmpty() && !isPartial)
        m_body.remove();
    m_body.setFileName(QString());
    if (received == Received::Discard)
        m_partial.discard();
    else
        m_partial.release();
}

bool DownloadJob::writingPartial() const {
    return !m_body.fileName().isEmpty() && m_body.fileName() == m_partial.partPath();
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
