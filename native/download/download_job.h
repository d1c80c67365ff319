#pragma once

#include "partial_download.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tobrenn {

class CancellationToken;
struct DownloadProgress;
enum class DownloadState;

// Looks at the complete temporary file before it may replace the target: answers why it may not,
// or nothing. Runs on the job's thread.
using DownloadCheck = std::function<QString(const QString &temporaryPath)>;

struct DownloadRequest {
    QString id;
    QUrl url;
    QString targetPath;
    std::chrono::milliseconds stallLimit;  // with no data for this long the download fails
    bool lengthRequired = false;           // an answer that announces no length fails
    DownloadCheck check;                   // none: every complete body is taken
};

// One download, run on a worker thread of its own: streams the body beside the target one piece
// at a time, then, once it is whole and the checks pass, moves it onto the target. The network is
// read no further ahead than one bounded buffer while a piece is written. Signals a progress
// record per piece, then ends with exactly one of completed or failed, which carry the last
// record. A cancel ends it at once, even while the server sends nothing.
//
// When the server names the file's version (a strong ETag or Last-Modified), the body goes to the
// target's partial (PartialDownload): a transfer cut short keeps it, and the next download of the
// target asks only for the rest. Otherwise, or while another download of the target holds the
// partial, it goes to a temporary file of its own that goes at every end but success.
class DownloadJob final : public QObject {
    Q_OBJECT

public:
    DownloadJob(DownloadRequest request, std::shared_ptr<const CancellationToken> token);
    ~DownloadJob() override;

    // Runs on the job's thread, e.g. from QThread::started.
    void start();

Q_SIGNALS:
    void progressed(const QJsonObject &progress);
    void completed(const QJsonObject &progress);
    // lastProgress is empty when the failure is reported by the message alone.
    void failed(const QString &message, const QJsonObject &lastProgress);

private:
    // What becomes of the bytes received when a download ends without success.
    enum class Received { Keep, Discard };

    void request();
    void receiveHead();
    bool acceptHead(int statusCode);
    QString openBodyFile(const QString &validator);
    void receivePieces();
    void receiveEnd();
    bool writePiece(const QByteArray &piece);
    void moveIntoPlace();
    void cancel();
    void restartFromZero();
    void endUpstreamError(int statusCode);
    void endCancelled();
    void endWithError(const QString &message, Received received = Received::Discard);
    void stopNetwork();
    void dropReceived(Received received);
    bool writingPartial() const;
    DownloadProgress progress(DownloadState state) const;

    const DownloadRequest m_request;
    const QString m_fileName;
    const std::shared_ptr<const CancellationToken> m_token;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    PartialDownload m_partial;
    std::optional<PartialRecord> m_resuming;  // what the request asks the rest of
    bool m_restarted = false;
    QElapsedTimer m_sinceCheckpoint;  // since the partial's bytes were last synced
    QFile m_body;                     // the partial or a temporary file of its own, named once it is open
    bool m_headReceived = false;
    bool m_ended = false;
    qint64 m_total = 0;
    qint64 m_downloaded = 0;  // from the file's first byte, kept bytes included
};

}  // namespace tobrenn
