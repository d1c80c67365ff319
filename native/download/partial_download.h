#pragma once

#include <QLockFile>
#include <QString>
#include <QUrl>

#include <optional>

class QFile;

namespace tobrenn {

// What a kept partial was received from: the next attempt may ask only for the rest when the
// server still has that version of that file.
struct PartialRecord {
    QString validator;  // a strong ETag, or else the Last-Modified date, as the server sent it
    qint64 total = 0;   // the whole file's length; 0 when the server announced none
    QString urlPath;    // signed addresses differ per attempt by their query, never by their path
    qint64 synced = 0;  // how many of the partial's first bytes are known to be on disk
};

// The bytes of a cut download of one target, kept beside it under names derived from it so the
// next download of that target finds them: "<target>.part" (the bytes received, from the first)
// and "<target>.part.json" (their record). A lock, "<target>.part.lock", gives them to one
// download at a time; a lock left by a process that died is taken over, whatever process its
// number names now.
class PartialDownload final {
public:
    explicit PartialDownload(const QString &targetPath);
    ~PartialDownload();  // releases the lock, keeps the files
    PartialDownload(const PartialDownload &) = delete;
    PartialDownload &operator=(const PartialDownload &) = delete;

    // Takes the lock; false when another download of the target holds it (or it cannot be made).
    bool claim();
    bool claimed() const { return m_claimed; }

    // The bytes kept for this address and their record; nothing, and the files gone, when what
    // is kept is missing, unreadable, empty, already whole, or from another address. Claimed only.
    std::optional<PartialRecord> resumable(const QUrl &url, qint64 &keptBytes);

    // Records where the bytes come from and opens the partial to take them after its first
    // `keep` bytes (0: from the start). Claimed only. Answers the system's error text.
    QString open(QFile &file, const PartialRecord &record, qint64 keep);

    // Syncs the open partial's first `size` bytes to disk, then records them as the bytes a next
    // attempt resumes from: after a power cut, bytes past the record may read back as zeros.
    // Answers the system's error text.
    QString checkpoint(qint64 size);

    // The partial's path, to be moved into place once complete.
    QString partPath() const;
    // Removes the record once the partial has become the target, and the lock; a download that
    // did not claim the partial leaves the other's record alone.
    void finish();
    // Removes the partial, its record and the lock: the bytes are bad or not wanted. Claimed only.
    void discard();
    // Removes the lock and keeps the files, for the next download of the target.
    void release();

private:
    QString recordPath() const;

    const QString m_targetPath;
    QLockFile m_lock;
    std::optional<PartialRecord> m_record;  // the open partial's
    bool m_claimed = false;
};

}  // namespace tobrenn
