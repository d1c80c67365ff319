/*
 * Answers path questions by working on the text with QDir and QFileInfo. Most commands clean the
 * path first, so that doubled slashes, "." and ".." don't affect the answer. Beyond the text,
 * resolve_directory draws on the base folders and resolve on the process's current folder.
 */
#include "path_facility.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace tobrenn {
namespace {

const ArgSpec kPath{QStringLiteral("path"), ArgType::String};
const ArgSpec kPaths{QStringLiteral("paths"), ArgType::Array};

QString pathArg(const QJsonObject &args) {
    return args[QStringLiteral("path")].toString();
}

QString joined(const QJsonObject &args) {
    QStringList parts;
    // An absolute part does not start the path afresh: "/a" and "/b" give "/a//b", cleaned to
    // "/a/b". Likewise "/a" and "b/../c" give "/a/c".
    for (const QJsonValue &part : args[QStringLiteral("paths")].toArray()) {
        if (!part.isString())
            throw CommandError(QStringLiteral("every entry of `paths` must be a string"));
        parts << part.toString();
    }
    return QDir::cleanPath(parts.join(QLatin1Char('/')));
}

}  // namespace

QList<Command> PathFacility::commands() {
    return {
        syncCommand(QStringLiteral("resolve_directory"),
                    {{QStringLiteral("directory"), ArgType::String},
                     {QStringLiteral("path"), ArgType::String, false}},
                    [this](const QJsonObject &args) {
                        const QString directory =
                            m_directories.named(args[QStringLiteral("directory")].toString());
                        // Empty when `path` is left out; the answer is then the base folder just
                        // as named() gives it.
                        const QString relative = pathArg(args);
                        return relative.isEmpty() ? directory : QDir::cleanPath(directory + u'/' + relative);
                    }),
        syncCommand(QStringLiteral("join"), {kPaths}, [](const QJsonObject &args) { return joined(args); }),
        syncCommand(QStringLiteral("resolve"), {kPaths},
                    [](const QJsonObject &args) { return QDir::current().absoluteFilePath(joined(args)); }),
        syncCommand(QStringLiteral("normalize"), {kPath},
                    [](const QJsonObject &args) { return QDir::cleanPath(pathArg(args)); }),
        syncCommand(QStringLiteral("basename"), {kPath, {QStringLiteral("ext"), ArgType::String, false}},
                    [](const QJsonObject &args) {
                        // Cleaning drops a trailing slash, after which fileName() would be empty:
                        // "/a/song.mp3/" gives "song.mp3", and with ext ".mp3" the answer is
                        // "song".
                        QString base = QFileInfo(QDir::cleanPath(pathArg(args))).fileName();
                        const QString ext = args[QStringLiteral("ext")].toString();
                        // A name that consists of the extension alone is kept, so ".mp3" with ext
                        // ".mp3" does not become empty.
                        if (!ext.isEmpty() && base.endsWith(ext) && base != ext)
                            base.chop(ext.size());
                        return base;
                    }),
        syncCommand(QStringLiteral("dirname"), {kPath},
                    [](const QJsonObject &args) { return QFileInfo(QDir::cleanPath(pathArg(args))).path(); }),
        // The extension without its dot, as "mp3" of "song.mp3".
        syncCommand(QStringLiteral("extname"), {kPath},
                    [](const QJsonObject &args) { return QFileInfo(pathArg(args)).suffix(); }),
        syncCommand(QStringLiteral("is_absolute"), {kPath},
                    [](const QJsonObject &args) { return QDir::isAbsolutePath(pathArg(args)); }),
    };
}

}  // namespace tobrenn
