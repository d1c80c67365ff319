#include "durable_file.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tobrenn {
namespace {

constexpr qint64 kCopyPieceBytes = 1024 * 1024;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// fsync of a file or a folder opened read-only: on Linux it writes out everything the file
// holds, whoever wrote it.
QString syncPath(const QString &path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return systemError(errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return result == 0 ? QString() : systemError(error);
}

// Writes the writing file through `fill`, then puts it in the target's place.
template <typename Fill>
QString writeThenReplace(const QString &targetPath, const DiskSync &sync, Fill fill) {
    const QString writingPath = durableWritingPath(targetPath);
    QFile writing(writingPath);
    // Unbuffered: each write reaches write(2), so a full disk shows in writeAll with its own text.
    if (!writing.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return writing.errorString();
    QString error = fill(writing);
    if (error.isEmpty() && !writing.flush())
        error = writing.errorString();
    writing.close();
    if (error.isEmpty())
        error = replaceDurably(writingPath, targetPath, sync);
    if (!error.isEmpty())
        QFile::remove(writingPath);
    return error;
}

}  // namespace

QString DiskSync::syncFile(const QString &path) const {
    return syncPath(path, 0);
}

QString DiskSync::syncFolder(const QString &folder) const {
    return syncPath(folder, O_DIRECTORY);
}

QString writeAll(QFileDevice &file, QByteArrayView bytes) {
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    return {};
}

const DiskSync &systemDiskSync() {
    static const DiskSync sync;
    return sync;
}

QString durableWritingPath(const QString &targetPath) {
    return targetPath + QStringLiteral(".writing");
}

QString replaceDurably(const QString &writtenPath, const QString &targetPath, const DiskSync &sync) {
    // Without this a power cut after the rename could leave the target named but empty.
    if (QString error = sync.syncFile(writtenPath); !error.isEmpty())
        return error;
    // Replaces an existing target in one step, which QFile::rename refuses to do.
    std::error_code renameError;
    std::filesystem::rename(QFile(writtenPath).filesystemFileName(), QFile(targetPath).filesystemFileName(),
                            renameError);
    if (renameError)
        return QString::fromLocal8Bit(renameError.message());
    // The rename lives in the folder: until the folder is synced, a power cut may undo it.
    return sync.syncFolder(QFileInfo(targetPath).absolutePath());
}

QString writeFileDurably(const QString &targetPath, QByteArrayView bytes, const DiskSync &sync) {
    return writeThenReplace(targetPath, sync, [bytes](QFile &writing) { return writeAll(writing, bytes); });
}

QString copyFileDurably(const QString &sourcePath, const QString &targetPath, const DiskSync &sync) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    return writeThenReplace(targetPath, sync, [&source](QFile &writing) {
        while (!source.atEnd()) {
            const QByteArray piece = source.read(kCopyPieceBytes);
            if (piece.isEmpty() && source.error() != QFileDevice::NoError)
                return source.errorString();
            if (QString error = writeAll(writing, piece); !error.isEmpty())
                return error;
        }
        return QString();
    });
}

QString syncTree(const QString &folder, const DiskSync &sync) {
    QStringList folders{folder};
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isSymLink())
            continue;  // its target is synced where it lives, if in the tree
        if (entry.isDir())
            folders.append(entry.filePath());
        else if (const QString error = sync.syncFile(entry.filePath()); !error.isEmpty())
            return error;
    }
    // Deepest first: a folder's entries are named on disk after their own folders are.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        if (const QString error = sync.syncFolder(*it); !error.isEmpty())
            return error;
    return {};
}

}  // namespace tobrenn
