#include "release_list.h"

#include <QJsonObject>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace tobrenn::contentserver {

namespace {

struct CloseDatabase {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

QString columnText(sqlite3_stmt *statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

}  // namespace

QJsonArray readReleases(const QString &commonDbPath, const QSet<QString> &codes) {
    sqlite3 *rawDb = nullptr;
    const int opened =
        sqlite3_open_v2(commonDbPath.toUtf8().constData(), &rawDb, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, CloseDatabase> db(rawDb);
    if (opened != SQLITE_OK)
        throw std::runtime_error(rawDb ? sqlite3_errmsg(rawDb) : sqlite3_errstr(opened));

    sqlite3_stmt *rawStatement = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "SELECT langue, updated_at FROM langue_last_updateds ORDER BY rowid", -1,
                       &rawStatement, nullptr);
    const std::unique_ptr<sqlite3_stmt, FinalizeStatement> statement(rawStatement);
    if (!statement)
        throw std::runtime_error(sqlite3_errmsg(db.get()));

    QJsonArray releases;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const QString langue = columnText(statement.get(), 0);
        if (codes.contains(langue))
            releases.append(
                QJsonObject{{QStringLiteral("langue"), langue},
                            {QStringLiteral("updated_at"), columnText(statement.get(), 1)}});
    }
    if (step != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    return releases;
}

}  // namespace tobrenn::contentserver
