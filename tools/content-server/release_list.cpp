/*
 * Reads the release rows of a common database and keeps those of the asked codes, opening the file
 * read-only at each call so that a changed database shows in the next one.
 */
#include "release_list.h"

#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_statement.h"

namespace tobrenn::contentserver {

QJsonArray readReleases(const QString &commonDbPath, const QSet<QString> &codes) {
    const SqliteDatabase db = SqliteDatabase::open(commonDbPath, SqliteDatabase::OpenFlag::ReadOnly);
    SqliteStatement statement(
        db, QStringLiteral("SELECT langue, updated_at FROM langue_last_updateds ORDER BY rowid"));
    QJsonArray releases;
    while (statement.step()) {
        if (codes.contains(statement.value(0).toString()))
            releases.append(statement.row());
    }
    return releases;
}

}  // namespace tobrenn::contentserver
