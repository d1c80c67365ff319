#pragma once

#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkReply;

namespace tobrenn {

class CancellationToken;
struct DownloadProgress;
enum class DownloadState;

struct DownloadRequest {
    QString id;
    QUrl url;
    QString targetPath;
};

// One download, run on a worker thread of its own: streams the body into a temporary file beside
// the target one piece at a time, then moves that file onto the target. The network is read no
// further ahead than one bounded buffer while a piece is written. Signals a progress record per
// piece, then ends with exactly one of completed or failed, which carry the last record.
class DownloadJob final : public QObject {
    Q_OBJECT

public:
    DownloadJob(DownloadRequest request, std::shared_ptr<const CancellationToken> token);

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
    void endUpstreamError(int statusCode);
    void endCancelled();
    void endWithError(const QString &message);
    void stopNetwork();
    DownloadProgress progress(DownloadState state) const;

    const DownloadRequest m_request;
    const QString m_fileName;
    const std::shared_ptr<const CancellationToken> m_token;
    QPointer<QNetworkReply> m_reply;
    QFile m_temporary;
    bool m_headReceived = false;
    qint64 m_total = 0;
    qint64 m_downloaded = 0;
};

}  // namespace tobrenn
