#include "media_scheme_handler.h"

#include "base_directories.h"
#include "byte_range.h"
#include "command.h"
#include "config/permissions.h"

#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlScheme>

namespace tobrenn {
namespace {

// A media file read straight from disk (no buffer of its own), in the pieces the engine asks for.
// Its size stays the one the range was checked against: the engine works out the range again
// from size(), and a range past the end makes Qt 6.4's engine crash.
class MediaFile final : public QFile {
public:
    MediaFile(const QString &path, QObject *parent) : QFile(path, parent) {}

    bool openForReading() {
        if (!open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        m_size = QFile::size();
        return true;
    }
    qint64 size() const override { return m_size; }

private:
    qint64 m_size = 0;
};

// Every Range header of the request, whatever the case of its name, joined: more than one is
// refused like any range that is not plain.
QByteArray rangeHeader(const QMap<QByteArray, QByteArray> &headers) {
    QByteArrayList values;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        if (it.key().compare("range", Qt::CaseInsensitive) == 0)
            values << it.value();
    return values.join(',');
}

}  // namespace

MediaSchemeHandler::MediaSchemeHandler(const BaseDirectories &directories, QUrl pageOrigin, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent),
      m_root(directories.download.isEmpty()
                 ? QString()
                 : directories.download + u'/' + QLatin1String(config::kMediaFolder)),
      m_scope(config::mediaScope(), directories),
      m_pageOrigin(std::move(pageOrigin)) {}

QString MediaSchemeHandler::baseAddress() {
    return QStringLiteral("%1://%2/").arg(QLatin1String(kScheme), QLatin1String(kHost));
}

void MediaSchemeHandler::registerScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so that the page (itself on a secure scheme) may play from it. Not CorsEnabled: a
    // script can then play these files but never read their bytes.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QByteArray MediaSchemeHandler::mimeTypeOf(const QString &path) {
    static const QHash<QString, QByteArray> types = {
        {"mp3", "audio/mpeg"}, {"m4a", "audio/mp4"}, {"mp4", "video/mp4"},
        {"ogg", "audio/ogg"},  {"wav", "audio/wav"}, {"pdf", "application/pdf"},
    };
    return types.value(QFileInfo(path).suffix().toLower(), QByteArrayLiteral("application/octet-stream"));
}

MediaSchemeHandler::Decision MediaSchemeHandler::decide(const QByteArray &method, const QUrl &url,
                                                        const QUrl &initiator) const {
    using Job = QWebEngineUrlRequestJob;
    const auto refused = [](Job::Error error) { return Decision{error, {}, {}}; };
    if (method != "GET" || initiator != m_pageOrigin)
        return refused(Job::RequestDenied);
    if (url.host() != QLatin1String(kHost) || m_root.isEmpty())
        return refused(Job::UrlNotFound);
    const QString relative = url.path(QUrl::FullyDecoded).mid(1);
    const QStringList segments = relative.split(u'/');
    if (segments.contains(QStringLiteral("..")) || segments.contains(QStringLiteral(".")))
        return refused(Job::UrlNotFound);
    QString path;
    try {
        path = m_scope.resolve(m_root + u'/' + relative);
    } catch (const CommandError &) {
        return refused(Job::UrlNotFound);
    }
    if (!QFileInfo(path).isFile())
        return refused(Job::UrlNotFound);
    return {Job::NoError, path, mimeTypeOf(path)};
}

void MediaSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
    const Decision decision = decide(job->requestMethod(), job->requestUrl(), job->initiator());
    if (decision.refusal != QWebEngineUrlRequestJob::NoError)
        return job->fail(decision.refusal);
    auto *file = new MediaFile(decision.path, job);
    if (!file->openForReading())
        return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    const ByteRange range = ByteRange::parse(rangeHeader(job->requestHeaders()), file->size());
    if (range.kind == ByteRange::Kind::Refused || range.kind == ByteRange::Kind::Unsatisfiable)
        return job->fail(QWebEngineUrlRequestJob::RequestFailed);
    // The engine moves to a range's first byte itself, but not for a suffix range ("bytes=-500").
    if (!file->seek(range.first))
        return job->fail(QWebEngineUrlRequestJob::RequestFailed);
    job->reply(decision.mimeType, file);
}

}  // namespace tobrenn
