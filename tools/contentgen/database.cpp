/*
 * Wraps one SQLite connection that builds a database under a temporary ".part" name. The
 * constructor opens the file and begins a transaction, callers create tables, add rows and then
 * indexes, and finish() commits, closes and renames. m_db doubles as the state: while it is set,
 * the destructor still has a partial file to discard.
 */
#include "database.h"

#include "schema.h"
#include "statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace tobrenn::contentgen {
namespace {

// Bumped when the layout of the content databases changes.
constexpr int kContentFormat = 1;

// Built from UTF-16 so that names outside ASCII survive on Windows, where a narrow string would be
// read in the active code page.
std::filesystem::path fsPath(const QString &path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

Database::Database(const QString &targetPath)
    : m_target(targetPath), m_partial(targetPath + QStringLiteral(".part")) {
    if (!QDir().mkpath(QFileInfo(m_target).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + m_target.toStdString());
    // SQLite would open a file left by an interrupted run as an existing database, and creating
    // the tables again would clash.
    QFile::remove(m_partial);
    if (sqlite3_open_v2(QFile::encodeName(m_partial).constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before closing. SQLite usually
        // hands back a handle even when opening fails, and the destructor does not run for a
        // constructor that throws.
        const std::string message = sqlite3_errmsg(m_db);
        close();
        throw std::runtime_error("cannot create " + m_partial.toStdString() + ": " + message);
    }
    // The file is thrown away on any failure, so it needs no journal; one transaction keeps it fast.
    execute(QStringLiteral("PRAGMA page_size = 4096; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                           "PRAGMA user_version = %1; BEGIN")
                .arg(kContentFormat));
}

Database::~Database() {
    if (m_db) {
        close();
        QFile::remove(m_partial);
    }
}

void Database::execute(const QString &sql) {
    char *error = nullptr;
    // sqlite3_exec() runs several statements separated by semicolons, which the constructor relies
    // on, and stops at the first that fails.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message + " in " + sql.toStdString());
    }
}

Statement Database::prepare(const QString &sql) {
    return Statement(m_db, sql);
}

void Database::createTables(const std::vector<Table> &tables) {
    for (const Table &table : tables)
        execute(table.createStatement());
}

// Indexes come after the rows: building them once is faster than keeping them up to date.
void Database::createIndexes(const std::vector<Table> &tables) {
    for (const Table &table : tables) {
        for (const QString &statement : table.indexStatements())
            execute(statement);
    }
}

// The order matters: commit, close, then rename, since Windows may refuse to move an open file.
// Statements from prepare() must be gone by then, because sqlite3_close() does not close a
// connection that still has one. Once m_db is null the destructor does nothing, so a failed rename
// removes the partial file here.
void Database::finish() {
    execute(QStringLiteral("COMMIT"));
    close();
    std::error_code error;
    std::filesystem::rename(fsPath(m_partial), fsPath(m_target), error);
    if (error) {
        QFile::remove(m_partial);
        throw std::runtime_error("cannot move " + m_partial.toStdString() +
                                 " into place: " + error.message());
    }
}

void Database::close() {
    sqlite3_close(m_db);
    m_db = nullptr;
}

}  // namespace tobrenn::contentgen
