#pragma once

#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_statement.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace tobrenn::test {

// Creates (or extends) a database file, and its folder, by running each statement in turn.
inline void createDatabase(const QString &path, const QStringList &statements) {
    QDir().mkpath(QFileInfo(path).path());
    using Flag = SqliteDatabase::OpenFlag;
    const SqliteDatabase database = SqliteDatabase::open(path, Flag::ReadWrite | Flag::Create);
    for (const QString &sql : statements)
        SqliteStatement(database, sql).run();
}

}  // namespace tobrenn::test
