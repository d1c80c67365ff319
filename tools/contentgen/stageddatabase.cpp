#include "stageddatabase.h"

#include "schema.h"

namespace tobrenn::contentgen {
namespace {

// Bumped when the layout of the content databases changes.
constexpr int kContentFormat = 1;

}  // namespace

StagedDatabase::StagedDatabase(const QString &targetPath) : m_file(targetPath) {
    // Still an empty file: the page size can change until the first table is made.
    run(QStringLiteral("PRAGMA page_size = 4096"));
    run(QStringLiteral("PRAGMA user_version = %1").arg(kContentFormat));
}

void StagedDatabase::createTables(const std::vector<Table> &tables) {
    for (const Table &table : tables)
        run(table.createStatement());
}

// Indexes come after the rows: building them once is faster than keeping them up to date.
void StagedDatabase::createIndexes(const std::vector<Table> &tables) {
    for (const Table &table : tables) {
        for (const QString &statement : table.indexStatements())
            run(statement);
    }
}

}  // namespace tobrenn::contentgen
