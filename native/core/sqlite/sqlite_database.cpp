#include "sqlite_database.h"

#include "sqlite_error.h"

#include <sqlite3.h>

namespace tobrenn {
namespace {

int engineFlags(SqliteDatabase::OpenFlags flags) {
    using Flag = SqliteDatabase::OpenFlag;
    int result = flags.testFlag(Flag::ReadWrite) ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (flags.testFlag(Flag::Create))
        result |= SQLITE_OPEN_CREATE;
    if (flags.testFlag(Flag::Uri))
        result |= SQLITE_OPEN_URI;
    if (flags.testFlag(Flag::NoMutex))
        result |= SQLITE_OPEN_NOMUTEX;
    return result;
}

}  // namespace

void SqliteDatabase::Close::operator()(sqlite3 *handle) const {
    // v2 defers the close until any statement still alive is finalised.
    sqlite3_close_v2(handle);
}

SqliteDatabase SqliteDatabase::open(const QString &path, OpenFlags flags,
                                    std::chrono::milliseconds busyTimeout) {
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, engineFlags(flags), nullptr);
    // The engine hands back a handle even when the open fails; it carries the message.
    SqliteDatabase database(raw);
    if (!raw)
        throw SqliteError(QString::fromUtf8(sqlite3_errstr(rc)));
    if (rc != SQLITE_OK)
        throw SqliteError(database.errorMessage());
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    return database;
}

SqliteDatabase::~SqliteDatabase() = default;

QString SqliteDatabase::errorMessage() const { return QString::fromUtf8(sqlite3_errmsg(handle())); }

qint64 SqliteDatabase::changes() const { return sqlite3_changes64(handle()); }

qint64 SqliteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(handle()); }

}  // namespace tobrenn
