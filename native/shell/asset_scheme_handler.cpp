/*
 * Answers the web engine's requests for the application's scheme out of the assets compiled into
 * the program. A request passes the method and host check, is matched to an asset by path,
 * unpacked into a buffer and handed to the job; each failing step ends the job with its own error
 * code.
 */
#include "asset_scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace tobrenn {

AssetSchemeHandler::AssetSchemeHandler(std::span<const EmbeddedAsset> assets, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_assets(assets) {}

QUrl AssetSchemeHandler::origin() {
    return QUrl(QStringLiteral("%1://%2").arg(QLatin1String(kScheme), QLatin1String(kHost)));
}

void AssetSchemeHandler::registerScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    // Host syntax gives the addresses a host but no port, which is what requestStarted compares
    // with kHost.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure so that the page counts as a secure context (storage, media, fetch).
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET" || url.host() != QLatin1String(kHost))
        return job->fail(QWebEngineUrlRequestJob::RequestDenied);
    const EmbeddedAsset *asset = findAsset(m_assets, url.path());
    if (!asset)
        return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    // The job owns the buffer, which has to live until the engine has read it and goes on the
    // failure path too.
    auto *body = new QBuffer(job);
    body->setData(decompress(*asset));
    // decompress returns no bytes on failure, so a size mismatch reveals it, while a truly empty
    // asset still passes.
    if (body->size() != static_cast<qint64>(asset->size))
        return job->fail(QWebEngineUrlRequestJob::RequestFailed);
    job->reply(asset->mimeType, body);
}

}  // namespace tobrenn
