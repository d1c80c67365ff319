#include "database_check.h"

#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_error.h"
#include "core/sqlite/sqlite_statement.h"

#include <QFile>

namespace tobrenn {
namespace {

// How every SQLite database file begins, its terminating NUL included.
constexpr char kSqliteHeader[] = "SQLite format 3";

bool startsWithSqliteHeader(const QString &path) {
    QFile file(path);
    const QByteArray header(kSqliteHeader, sizeof kSqliteHeader);
    return file.open(QIODevice::ReadOnly) && file.read(header.size()) == header;
}

// The quick check's first finding, or nothing when it answers "ok".
QString quickCheckFinding(const QString &path) {
    using Flag = SqliteDatabase::OpenFlag;
    SqliteDatabase database = SqliteDatabase::open(path, Flag::Immutable | Flag::NoMutex);
    database.distrustSchema();
    SqliteStatement check(database, QStringLiteral("PRAGMA quick_check"));
    if (!check.step())
        return QStringLiteral("the quick check answered nothing");
    const QString answer = check.value(0).toString();
    // A finding may take several lines ("*** in database main ***" first); the refusal is one.
    return answer == QLatin1String("ok") ? QString() : QString(answer).replace(u'\n', u' ');
}

}  // namespace

QString refuseUnlessWholeDatabase(const QString &path) {
    QString reason;
    if (!startsWithSqliteHeader(path)) {
        reason = QStringLiteral("it does not begin with the SQLite header");
    } else {
        try {
            reason = quickCheckFinding(path);
        } catch (const SqliteError &error) {
            reason = error.message();
        }
    }
    return reason.isEmpty()
               ? QString()
               : QStringLiteral("The downloaded file is not a whole SQLite database: %1").arg(reason);
}

}  // namespace tobrenn
