#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tobrenn {

// Which file a path names, and in which state. A rename over the path or a delete and re-create
// gives another file; a write in place keeps the file but changes its size or modification time.
struct FileStamp {
    quint64 device = 0;
    quint64 file = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // since the epoch, as finely as the file system keeps it

    bool sameFile(const FileStamp &other) const { return device == other.device && file == other.file; }
    bool operator==(const FileStamp &) const = default;
};

// Nothing when the path names no file (or one that cannot be asked).
std::optional<FileStamp> fileStampOf(const QString &path);

}  // namespace tobrenn
