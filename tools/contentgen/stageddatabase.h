#pragma once

#include "core/sqlite/sqlite_database.h"

#include <QString>

#include <optional>
#include <vector>

namespace tobrenn::contentgen {

struct Table;

// A content database written in one go. It is built in a file beside its target and renamed
// into place by finish(), so nobody ever opens a half-written database; dropped unfinished,
// it leaves nothing behind.
class StagedDatabase final {
public:
    explicit StagedDatabase(const QString &targetPath);
    ~StagedDatabase();
    StagedDatabase(const StagedDatabase &) = delete;
    StagedDatabase &operator=(const StagedDatabase &) = delete;

    // For statements that run on the database being written.
    const SqliteDatabase &connection() const { return *m_db; }
    // One statement whose rows do not matter.
    void run(const QString &sql);
    void createTables(const std::vector<Table> &tables);
    void createIndexes(const std::vector<Table> &tables);
    void finish();

private:
    QString m_target;
    QString m_partial;
    std::optional<SqliteDatabase> m_db;
};

}  // namespace tobrenn::contentgen
