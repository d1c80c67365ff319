/*
 * Runs one download as an object kept alive by the connections of its own reply. Pieces go to the
 * temporary file as they arrive, and `finish` turns the result into the call of `done`; only a
 * file that cannot be opened is reported earlier, from `start`. In a good run the handlers hear
 * `started`, then `progress` for each piece, then `done`.
 */
#include "package_download.h"

#include "download/http_transfer.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

namespace tobrenn {
namespace {

// Has to be owned by a shared_ptr before `start` runs, because shared_from_this throws without
// one.
class DownloadRun final : public std::enable_shared_from_this<DownloadRun> {
public:
    explicit DownloadRun(PackageDownloadHandlers handlers)
        : m_handlers(std::move(handlers)),
          m_file(std::make_shared<QTemporaryFile>(
              QDir::temp().filePath(QStringLiteral("tobrenn-update-XXXXXX.package")))) {}

    void start(QNetworkAccessManager &network, const QUrl &url) {
        if (!m_file->open())
            return m_handlers.done(nullptr, failure(m_file->errorString()));
        QNetworkRequest request(url);
        failWhenStalled(request, kStallLimit);
        m_reply = network.get(request);
        // The connections keep the run alive as long as the reply.
        QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply,
                         [self = shared_from_this()] { self->write(); });
        QObject::connect(m_reply, &QNetworkReply::finished, m_reply,
                         [self = shared_from_this()] { self->finish(); });
    }

private:
    static QString failure(const QString &reason) {
        return QStringLiteral("the update could not be downloaded: %1").arg(reason);
    }

    int status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    // The body of an error answer is no package: it is neither written nor counted.
    void write() {
        if (status() < 200 || status() > 299)
            return;
        if (!m_started) {
            m_started = true;
            m_handlers.started(announcedLength(*m_reply));
        }
        const QByteArray chunk = m_reply->readAll();
        if (m_file->write(chunk) != chunk.size()) {
            // Set before the abort, which ends the reply and leads to `finish`, where this text is
            // looked for.
            m_writeError = m_file->errorString();
            return m_reply->abort();
        }
        m_handlers.progress(chunk.size());
    }

    void finish() {
        m_reply->deleteLater();
        // Comes first, because an aborted reply carries an error of its own that would hide the
        // disk's reason.
        if (!m_writeError.isEmpty())
            return m_handlers.done(nullptr, failure(m_writeError));
        // Qt reports a 404 as an error as well, and it is passed on as `status 404`. The status is
        // 0 when no HTTP answer came; only then do the stall or the network's own text count.
        if (m_reply->error() != QNetworkReply::NoError)
            return m_handlers.done(nullptr, failure(status() ? QStringLiteral("status %1").arg(status())
                                                    : endedByStall(*m_reply) ? stallMessage(kStallLimit)
                                                                             : m_reply->errorString()));
        if (status() < 200 || status() > 299)
            return m_handlers.done(nullptr, failure(QStringLiteral("status %1").arg(status())));
        if (!m_started)  // an empty body
            m_handlers.started(0);
        // Buffered bytes must reach the file before the receiver reads it by name, and a full disk
        // may show only here.
        if (!m_file->flush())
            return m_handlers.done(nullptr, failure(m_file->errorString()));
        m_handlers.done(m_file, {});
    }

    const PackageDownloadHandlers m_handlers;
    const std::shared_ptr<QTemporaryFile> m_file;
    QNetworkReply *m_reply = nullptr;
    bool m_started = false;
    QString m_writeError;
};

}  // namespace

void downloadPackage(QNetworkAccessManager &network, const QUrl &url, PackageDownloadHandlers handlers) {
    std::make_shared<DownloadRun>(std::move(handlers))->start(network, url);
}

}  // namespace tobrenn
