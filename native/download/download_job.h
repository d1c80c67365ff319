#pragma once

#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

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

// One download, run on a worker thread of its own: streams the body into a temporary file of its
// own beside the target one piece at a time, then, once the request's check passes, moves that
// file onto the target. The network is
// read no further ahead than one bounded buffer while a piece is written. Signals a progress
// record per piece, then ends with exactly one of completed or failed, which carry the last
// record. A cancel ends it at once, even while the server sends nothing. The temporary file goes
// at every end but success, and with the job.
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
    void receiveHead();
    void receivePieces();
    void receiveEnd();
    bool writePiece(const QByteArray &piece);
    void moveIntoPlace();
    void cancel();
    void endUpstreamError(int statusCode);
    void endCancelled();
    void endWithError(const QString &message);
    void stopNetwork();
    void discardTemporary();
    DownloadProgress progress(DownloadState state) const;

    const DownloadRequest m_request;
    const QString m_fileName;
    const std::shared_ptr<const CancellationToken> m_token;
    QPointer<QNetworkReply> m_reply;
    QFile m_temporary;  // named once it is created
    bool m_headReceived = false;
    bool m_ended = false;
    qint64 m_total = 0;
    qint64 m_downloaded = 0;
};

}  // namespace tobrenn
