#include "stageddatabase.h"

#include "core/sqlite/sqlite_error.h"
#include "core/sqlite/sqlite_statement.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

// Bumped when the layout of the content databases changes.
constexpr int kContentFormat = 1;

std::filesystem::path fsPath(const QString &path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

StagedDatabase::StagedDatabase(const QString &targetPath)
    : m_target(targetPath), m_partial(targetPath + QStringLiteral(".part")) {
    if (!QDir().mkpath(QFileInfo(m_target).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + m_target.toStdString());
    QFile::remove(m_partial);
    using Flag = SqliteDatabase::OpenFlag;
    try {
        m_db = SqliteDatabase::open(m_partial, Flag::ReadWrite | Flag::Create);
    } catch (const SqliteError &error) {
        throw std::runtime_error("cannot create " + m_partial.toStdString() + ": " + error.what());
    }
    // The file is thrown away on any failure, so it needs no journal; one transaction keeps it fast.
    for (const QString &setup :
         {QStringLiteral("PRAGMA page_size = 4096"), QStringLiteral("PRAGMA journal_mode = OFF"),
          QStringLiteral("PRAGMA synchronous = OFF"),
          QStringLiteral("PRAGMA user_version = %1").arg(kContentFormat), QStringLiteral("BEGIN")})
        run(setup);
}

StagedDatabase::~StagedDatabase() {
    if (m_db) {
        m_db.reset();
        QFile::remove(m_partial);
    }
}

void StagedDatabase::run(const QString &sql) {
    SqliteStatement(*m_db, sql).run();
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

void StagedDatabase::finish() {
    run(QStringLiteral("COMMIT"));
    m_db.reset();
    std::error_code error;
    std::filesystem::rename(fsPath(m_partial), fsPath(m_target), error);
    if (error) {
        QFile::remove(m_partial);
        throw std::runtime_error("cannot move " + m_partial.toStdString() +
                                 " into place: " + error.message());
    }
}

}  // namespace tobrenn::contentgen
