#pragma once

#include "sqlite_database.h"

#include <QString>

#include <optional>

namespace tobrenn {

// A SQLite file written in one go. It is built in "<target>.part" beside its target, in one
// transaction and without a journal (a failure throws the whole file away), then flushed to disk
// and renamed into place durably by finish(), so nobody ever opens a half-written file; dropped unfinished,
// it leaves nothing behind. A partial file left by an earlier run is replaced.
class StagedDatabase final {
public:
    // Throws std::runtime_error when the folder or the file cannot be made.
    explicit StagedDatabase(const QString &targetPath);
    ~StagedDatabase();
    StagedDatabase(const StagedDatabase &) = delete;
    StagedDatabase &operator=(const StagedDatabase &) = delete;

    // For statements that run on the database being written.
    SqliteDatabase &connection() { return *m_db; }
    const SqliteDatabase &connection() const { return *m_db; }
    // One statement whose rows do not matter.
    void run(const QString &sql);
    // Commits, closes and renames the file over the target; throws std::runtime_error when the
    // rename fails.
    void finish();

private:
    QString m_target;
    QString m_partial;
    std::optional<SqliteDatabase> m_db;
};

}  // namespace tobrenn
