/*
 * Turns page calls into file operations and their failures into CommandError. Each command first
 * gets its path from scopedPath(), or from movablePath() where the operation removes or renames,
 * and works only on the resolved result. Contents go through QFile and QSaveFile; changes to the
 * tree go through std::filesystem with an error_code, so fail() can report the action and the path
 * instead of a raw filesystem exception escaping. Commands without a result answer null.
 */
#include "fs_facility.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>

#include <filesystem>

namespace tobrenn {
namespace {

const ArgSpec kPath{QStringLiteral("path"), ArgType::String};
const ArgSpec kBaseDir{QStringLiteral("baseDir"), ArgType::String, false};
const ArgSpec kData{QStringLiteral("data"), ArgType::String};
const ArgSpec kRecursive{QStringLiteral("recursive"), ArgType::Boolean, false};
const ArgSpec kFrom{QStringLiteral("from"), ArgType::String};
const ArgSpec kTo{QStringLiteral("to"), ArgType::String};

// Goes through UTF-16, an encoding the path constructor knows, so names outside ASCII don't depend
// on the local 8-bit encoding.
std::filesystem::path native(const QString &path) {
    return std::filesystem::path(path.toStdU16String());
}

// The system's message comes in the local 8-bit encoding, hence fromLocal8Bit.
[[noreturn]] void fail(const QString &action, const QString &path, const std::error_code &error) {
    throw CommandError(
        QStringLiteral("failed to %1 %2: %3").arg(action, path, QString::fromLocal8Bit(error.message())));
}

[[noreturn]] void fail(const QString &action, const QString &path, const QString &reason) {
    throw CommandError(QStringLiteral("failed to %1 %2: %3").arg(action, path, reason));
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("read"), path, file.errorString());
    return file.readAll();
}

// Replaces the file whole through a temporary file beside it, or appends.
void writeAll(const QString &path, const QByteArray &bytes, bool append) {
    // Appending works on the file itself and creates it if it is missing; it has no temporary copy
    // to fall back on.
    if (append) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
            fail(QStringLiteral("write"), path, file.errorString());
        return;
    }
    // The old file stays as it was until commit() succeeds. If open or a full write fails,
    // commit() is not reached and the temporary file is discarded with the QSaveFile.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("write"), path, file.errorString());
}

// The bytes of `data`: its UTF-8 form when `encoding` is missing, empty or "utf8", the decoded
// bytes for "base64". "aGk=" gives "aGk=" as it stands in the first case and "hi" in the second.
QByteArray payload(const QJsonObject &args) {
    const QString data = args[QStringLiteral("data")].toString();
    const QString encoding = args[QStringLiteral("encoding")].toString();
    if (encoding.isEmpty() || encoding == u"utf8")
        return data.toUtf8();
    if (encoding != u"base64")
        throw CommandError(QStringLiteral("unknown encoding `%1`").arg(encoding));
    // Without the abort option, characters that are not base64 would be skipped and wrong bytes
    // written. toLatin1() turns a character outside Latin-1 into '?', which is not base64 either,
    // so it fails here too.
    auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw CommandError(QStringLiteral("`data` is not valid base64"));
    return *decoded;
}

QJsonObject statOf(const QFileInfo &info) {
    // All but isSymlink speak of a link's target, so a link to a folder has both isDirectory and
    // isSymlink true. Times are milliseconds since 1970 in UTC; birthtime is null where the file
    // system gives none.
    return QJsonObject{
        {QStringLiteral("isFile"), info.isFile()},
        {QStringLiteral("isDirectory"), info.isDir()},
        {QStringLiteral("isSymlink"), info.isSymLink()},
        {QStringLiteral("size"), info.size()},
        {QStringLiteral("mtime"), info.lastModified().toMSecsSinceEpoch()},
        {QStringLiteral("birthtime"),
         info.birthTime().isValid() ? QJsonValue(info.birthTime().toMSecsSinceEpoch()) : QJsonValue()},
        {QStringLiteral("readonly"), !info.isWritable()},
    };
}

}  // namespace

// The resolved path of the argument `key`. With a baseDir that names /data, "a/b.txt" becomes
// "/data/a/b.txt" before it is resolved.
QString FsFacility::scopedPath(const QJsonObject &args, const QString &key) const {
    QString path = args[key].toString();
    if (path.isEmpty())
        throw CommandError(QStringLiteral("`%1` must not be empty").arg(key));
    // An absolute path ignores baseDir; a relative one without baseDir goes to the scope as it is.
    const QString baseName = args[QStringLiteral("baseDir")].toString();
    if (!baseName.isEmpty() && !QDir::isAbsolutePath(path))
        path = m_directories.named(baseName) + u'/' + path;
    // Resolving comes after joining, so the scope judges the whole path, including any ".." in the
    // relative part.
    return m_scope.resolve(path);
}

QString FsFacility::movablePath(const QJsonObject &args, const QString &key) const {
    const QString path = scopedPath(args, key);
    // The match is exact: what lies inside a base folder passes. It relies on resolve() and
    // normalise() spelling the same folder alike. A base that is empty names no folder and is
    // skipped.
    for (const QString &base : {m_directories.appData, m_directories.download, m_directories.audio,
                                m_directories.home, m_directories.resource})
        if (!base.isEmpty() && PathScope::normalise(base) == path)
            throw CommandError(
                QStringLiteral("the base folder %1 itself cannot be removed or renamed").arg(path));
    return path;
}

QList<Command> FsFacility::commands() {
    // The commands run after this function has returned, so they copy this lambda rather than
    // refer to it. It holds `this`, so the facility must outlive them.
    const auto path = [this](const QJsonObject &args) { return scopedPath(args, QStringLiteral("path")); };
    return {
        syncCommand(QStringLiteral("exists"), {kPath, kBaseDir},
                    [path](const QJsonObject &args) { return QFileInfo::exists(path(args)); }),
        syncCommand(QStringLiteral("mkdir"), {kPath, kBaseDir, kRecursive},
                    [path](const QJsonObject &args) {
                        const QString target = path(args);
                        std::error_code error;
                        // Only the recursive form creates missing parents; the plain one fails
                        // without them. A folder that is already there is no error in either.
                        if (args[QStringLiteral("recursive")].toBool())
                            std::filesystem::create_directories(native(target), error);
                        else
                            std::filesystem::create_directory(native(target), error);
                        if (error)
                            fail(QStringLiteral("create folder"), target, error);
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("read_dir"), {kPath, kBaseDir},
                    [path](const QJsonObject &args) {
                        const QString target = path(args);
                        const QDir dir(target);
                        // entryInfoList() gives an empty list for a missing folder, which would
                        // look like an empty one.
                        if (!dir.exists())
                            fail(QStringLiteral("read folder"), target, QStringLiteral("no such folder"));
                        QJsonArray entries;
                        // QDir::System is what brings in links whose target is missing, besides
                        // sockets and the like.
                        const auto infos = dir.entryInfoList(
                            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDir::Name);
                        for (const QFileInfo &info : infos)
                            entries.append(QJsonObject{{QStringLiteral("name"), info.fileName()},
                                                       {QStringLiteral("isFile"), info.isFile()},
                                                       {QStringLiteral("isDirectory"), info.isDir()},
                                                       {QStringLiteral("isSymlink"), info.isSymLink()}});
                        return entries;
                    }),
        // Bytes travel as base64 text, never as an array of numbers.
        syncCommand(
            QStringLiteral("read_file"), {kPath, kBaseDir},
            [path](const QJsonObject &args) { return QString::fromLatin1(readAll(path(args)).toBase64()); }),
        syncCommand(QStringLiteral("read_text_file"), {kPath, kBaseDir},
                    [path](const QJsonObject &args) { return QString::fromUtf8(readAll(path(args))); }),
        syncCommand(QStringLiteral("write_file"),
                    {kPath,
                     kBaseDir,
                     kData,
                     {QStringLiteral("encoding"), ArgType::String, false},
                     {QStringLiteral("append"), ArgType::Boolean, false}},
                    [path](const QJsonObject &args) {
                        // The path is resolved and the data decoded before writeAll() starts, so a
                        // bad path or bad base64 leaves the file untouched.
                        writeAll(path(args), payload(args), args[QStringLiteral("append")].toBool());
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("write_text_file"),
                    {kPath, kBaseDir, kData, {QStringLiteral("append"), ArgType::Boolean, false}},
                    [path](const QJsonObject &args) {
                        writeAll(path(args), args[QStringLiteral("data")].toString().toUtf8(),
                                 args[QStringLiteral("append")].toBool());
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("create"), {kPath, kBaseDir},
                    [path](const QJsonObject &args) {
                        // Writing no bytes in replace mode also empties a file that already
                        // exists.
                        writeAll(path(args), {}, false);
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("remove"), {kPath, kBaseDir, kRecursive},
                    [this](const QJsonObject &args) {
                        const QString target = movablePath(args, QStringLiteral("path"));
                        std::error_code error;
                        // remove() returns false without an error when nothing is there, so the
                        // plain form sets that error itself; it also fails on a folder that is not
                        // empty. remove_all() takes a missing path as done, so the recursive form
                        // succeeds.
                        if (args[QStringLiteral("recursive")].toBool())
                            std::filesystem::remove_all(native(target), error);
                        else if (!std::filesystem::remove(native(target), error) && !error)
                            error = std::make_error_code(std::errc::no_such_file_or_directory);
                        if (error)
                            fail(QStringLiteral("remove"), target, error);
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("rename"), {kFrom, kTo, kBaseDir},
                    [this](const QJsonObject &args) {
                        const QString from = movablePath(args, QStringLiteral("from"));
                        // The destination is checked as well, since a rename can replace what is
                        // already there, even an empty folder. One baseDir serves both paths when
                        // they are relative.
                        const QString to = movablePath(args, QStringLiteral("to"));
                        std::error_code error;
                        // This moves within one file system only; across two it fails, and the
                        // source stays where it was.
                        std::filesystem::rename(native(from), native(to), error);
                        if (error)
                            fail(QStringLiteral("rename"), from, error);
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("copy_file"), {kFrom, kTo, kBaseDir},
                    [this](const QJsonObject &args) {
                        // Copying leaves the source in place, so scopedPath() is enough for it.
                        const QString from = scopedPath(args, QStringLiteral("from"));
                        const QString to = scopedPath(args, QStringLiteral("to"));
                        std::error_code error;
                        // Without overwrite_existing, a destination that exists would be an error.
                        // A folder as source is one anyway, as copy_file() takes files only.
                        std::filesystem::copy_file(native(from), native(to),
                                                   std::filesystem::copy_options::overwrite_existing, error);
                        if (error)
                            fail(QStringLiteral("copy"), from, error);
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("stat"), {kPath, kBaseDir},
                    [path](const QJsonObject &args) {
                        const QString target = path(args);
                        const QFileInfo info(target);
                        // A QFileInfo of a missing path still answers, with size 0, so the absence
                        // must be caught here.
                        if (!info.exists())
                            fail(QStringLiteral("stat"), target, QStringLiteral("no such file or folder"));
                        return statOf(info);
                    }),
        syncCommand(QStringLiteral("size"), {kPath, kBaseDir},
                    [path](const QJsonObject &args) {
                        const QString target = path(args);
                        std::error_code error;
                        const auto size = std::filesystem::file_size(native(target), error);
                        // On failure the size is the largest unsigned value, which the cast below
                        // would turn into -1, so the error is checked first.
                        if (error)
                            fail(QStringLiteral("measure"), target, error);
                        return static_cast<qint64>(size);
                    }),
        syncCommand(
            QStringLiteral("truncate"), {kPath, kBaseDir, {QStringLiteral("len"), ArgType::Integer, false}},
            [path](const QJsonObject &args) {
                const QString target = path(args);
                std::error_code error;
                // A missing `len` counts as 0 and empties the file. A length beyond the present
                // size extends the file with zero bytes.
                std::filesystem::resize_file(native(target), args[QStringLiteral("len")].toInteger(), error);
                if (error)
                    fail(QStringLiteral("truncate"), target, error);
                return QJsonValue();
            }),
    };
}

}  // namespace tobrenn
