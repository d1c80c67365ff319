/*
 * The constructor leaves a transaction open on the partial file, run() adds to it, and finish()
 * closes it. An engaged m_db marks the file as unfinished, and the destructor goes by that.
 * finish() empties m_db, so it must be the last call: run() and connection() dereference it.
 */
#include "staged_database.h"

#include "core/durable_file.h"
#include "sqlite_error.h"
#include "sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tobrenn {

StagedDatabase::StagedDatabase(const QString &targetPath)
    : m_target(targetPath), m_partial(targetPath + QStringLiteral(".part")) {
    if (!QDir().mkpath(QFileInfo(m_target).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + m_target.toStdString());
    // Create also opens a file that exists, so a leftover would bring its old tables along.
    QFile::remove(m_partial);
    using Flag = SqliteDatabase::OpenFlag;
    try {
        m_db = SqliteDatabase::open(m_partial, Flag::ReadWrite | Flag::Create | Flag::NoMutex);
    } catch (const SqliteError &error) {
        throw std::runtime_error("cannot create " + m_partial.toStdString() + ": " + error.what());
    }
    // The engine's default, full synchronisation, flushes the file once, at the commit.
    run(QStringLiteral("PRAGMA journal_mode = OFF"));
    run(QStringLiteral("BEGIN"));
}

StagedDatabase::~StagedDatabase() {
    if (m_db) {
        // Closed first, so that no connection holds the file while it is removed.
        m_db.reset();
        QFile::remove(m_partial);
    }
}

void StagedDatabase::run(const QString &sql) {
    SqliteStatement(*m_db, sql).run();
}

void StagedDatabase::finish() {
    // If this throws, m_db is still set and the destructor drops the file.
    run(QStringLiteral("COMMIT"));
    m_db.reset();
    if (const QString error = replaceDurably(m_partial, m_target); !error.isEmpty()) {
        QFile::remove(m_partial);
        throw std::runtime_error("cannot move " + m_partial.toStdString() +
                                 " into place: " + error.toStdString());
    }
}

}  // namespace tobrenn
