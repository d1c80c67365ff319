#pragma once

#include <QByteArrayView>
#include <QString>

class QFileDevice;

namespace tobrenn {

// How written bytes are made to outlast a power cut. A seam: tests put in one that records the
// order of the calls.
class DiskSync {
public:
    virtual ~DiskSync() = default;
    // Both answer the system's error text, empty on success.
    virtual QString syncFile(const QString &path) const;
    virtual QString syncFolder(const QString &folder) const;
};

const DiskSync &systemDiskSync();

// Writes every byte, writing the rest again after a short write: when the disk fills part way
// through, write(2) stores part of it and Qt answers that count with no error, so only the next
// write fails with the system's text ("No space left on device") instead of "Unknown error".
// Answers that text, empty on success.
QString writeAll(QFileDevice &file, QByteArrayView bytes);

// Files the program writes and later trusts are put in place whole or not at all, and stay
// there after a power cut: the bytes go to a file beside the target, which is synced, renamed
// over the target in one step, and then the folder is synced so the rename itself is kept.
// Each answers the system's error text, empty on success; on failure the target is as it was.

// Puts a complete file that is already written (and closed) in the target's place.
QString replaceDurably(const QString &writtenPath, const QString &targetPath,
                       const DiskSync &sync = systemDiskSync());

// Writes `bytes` as the target's whole content.
QString writeFileDurably(const QString &targetPath, QByteArrayView bytes,
                         const DiskSync &sync = systemDiskSync());

// Copies a file's content to the target.
QString copyFileDurably(const QString &sourcePath, const QString &targetPath,
                        const DiskSync &sync = systemDiskSync());

// Syncs every file and folder of a tree, the folders after what they hold, so a tree about to be
// renamed into place is whole on disk first. Stops at the first error and answers it.
QString syncTree(const QString &folder, const DiskSync &sync = systemDiskSync());

// The file the two above write first, beside the target: "common.db" -> "common.db.writing". One
// name per target, so a write cut short by a crash leaves one leftover that the next write of
// that target takes over, never a pile of them. One writer per target at a time.
QString durableWritingPath(const QString &targetPath);

}  // namespace tobrenn
