#pragma once

#include "core/sqlite/staged_database.h"

#include <QString>

#include <vector>

namespace tobrenn::contentgen {

struct Table;

// A content database written in one go, staged beside its target (tobrenn::StagedDatabase) with
// the content format's page size and version.
class StagedDatabase final {
public:
    explicit StagedDatabase(const QString &targetPath);

    // For statements that run on the database being written.
    const SqliteDatabase &connection() const { return m_file.connection(); }
    // One statement whose rows do not matter.
    void run(const QString &sql) { m_file.run(sql); }
    void createTables(const std::vector<Table> &tables);
    void createIndexes(const std::vector<Table> &tables);
    void finish() { m_file.finish(); }

private:
    tobrenn::StagedDatabase m_file;
};

}  // namespace tobrenn::contentgen
