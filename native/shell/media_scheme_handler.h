#pragma once

#include "path_scope.h"

#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace tobrenn {

struct BaseDirectories;

// Serves the files of the media tree (<Downloads>/Alvectobrenn) to the page by address, so that a
// recording plays from disk without passing through the bridge. The web engine streams the file
// and answers byte ranges itself; this handler decides what may be served, and refuses a range the
// engine would trip over. Only the page's own origin is answered, GET only.
class MediaSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static constexpr char kScheme[] = "tobrenn-media";
    static constexpr char kHost[] = "files";

    // What a request comes to before any file is opened: the file to serve, or why not.
    struct Decision {
        QWebEngineUrlRequestJob::Error refusal = QWebEngineUrlRequestJob::NoError;
        QString path;  // absolute, links resolved
        QByteArray mimeType;
    };

    // pageOrigin: the only initiator answered ("tobrenn://app" in the program).
    MediaSchemeHandler(const BaseDirectories &directories, QUrl pageOrigin, QObject *parent = nullptr);

    // The address the file <media tree>/<relative path> is served at is this base followed by the
    // relative path, each segment percent-encoded.
    static QString baseAddress();
    // Must run before the application object exists.
    static void registerScheme();
    static QByteArray mimeTypeOf(const QString &path);

    Decision decide(const QByteArray &method, const QUrl &url, const QUrl &initiator) const;
    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_root;  // empty when the Downloads folder is not known
    PathScope m_scope;
    QUrl m_pageOrigin;
};

}  // namespace tobrenn
