#include "sqlite_database.h"

#include "sqlite_error.h"

#include <QUrl>

#include <sqlite3.h>

namespace tobrenn {
namespace {

using Flag = SqliteDatabase::OpenFlag;

int engineFlags(SqliteDatabase::OpenFlags flags) {
    if (flags.testFlag(Flag::Immutable))
        return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI |
               (flags.testFlag(Flag::NoMutex) ? SQLITE_OPEN_NOMUTEX : 0);
    int result = flags.testFlag(Flag::ReadWrite) ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (flags.testFlag(Flag::Create))
        result |= SQLITE_OPEN_CREATE;
    if (flags.testFlag(Flag::NoMutex))
        result |= SQLITE_OPEN_NOMUTEX;
    return result;
}

// The engine takes "immutable" only from a URI. The path is percent-encoded in it, so a '?', '#'
// or '%' in a name stays part of the name and no option can be slipped in.
QByteArray engineName(const QString &path, SqliteDatabase::OpenFlags flags) {
    if (!flags.testFlag(Flag::Immutable))
        return path.toUtf8();
    return QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
}

bool isUnsafeFunction(const char *name) {
    return name &&
           (sqlite3_stricmp(name, "fts3_tokenizer") == 0 || sqlite3_stricmp(name, "load_extension") == 0);
}

int authorizeConfined(void *, int action, const char *, const char *function, const char *, const char *) {
    switch (action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
        case SQLITE_PRAGMA:
            return SQLITE_DENY;
        case SQLITE_FUNCTION:
            return isUnsafeFunction(function) ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_OK;
    }
}

int askToStop(void *stop) {
    return (*static_cast<std::function<bool()> *>(stop))() ? 1 : 0;
}

}  // namespace

void SqliteDatabase::Close::operator()(sqlite3 *handle) const {
    // v2 defers the close until any statement still alive is finalised; such a statement must not
    // then ask the stop function, which goes with this object.
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    sqlite3_close_v2(handle);
}

SqliteDatabase SqliteDatabase::open(const QString &path, OpenFlags flags,
                                    std::chrono::milliseconds busyTimeout) {
    // This SQLite reads any name that starts with "file:" as a URI, with or without the open flag.
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        throw SqliteError(QStringLiteral("a database is named by its path, not by a URI: %1").arg(path));
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(engineName(path, flags).constData(), &raw, engineFlags(flags), nullptr);
    // The engine hands back a handle even when the open fails; it carries the message.
    SqliteDatabase database(raw);
    if (!raw)
        throw SqliteError(QString::fromUtf8(sqlite3_errstr(rc)));
    if (rc != SQLITE_OK)
        throw SqliteError(database.errorMessage());
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    database.configure(SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, false);
    database.configure(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, false);
    return database;
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::configure(int option, bool on) const {
    int now = -1;
    if (sqlite3_db_config(handle(), option, on ? 1 : 0, &now) != SQLITE_OK || now != (on ? 1 : 0))
        throw SqliteError(QStringLiteral("the database engine refused setting %1").arg(option));
}

void SqliteDatabase::distrustSchema() {
    configure(SQLITE_DBCONFIG_DEFENSIVE, true);
    configure(SQLITE_DBCONFIG_TRUSTED_SCHEMA, false);
}

void SqliteDatabase::confine(std::function<bool()> stop) {
    distrustSchema();
    sqlite3_set_authorizer(handle(), authorizeConfined, nullptr);
    // A second fence: even an attachment that got past the authorizer would find no room.
    sqlite3_limit(handle(), SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(handle(), SQLITE_LIMIT_LENGTH, kMaxConfinedValueBytes);
    stopWhen(std::move(stop));
}

void SqliteDatabase::stopWhen(std::function<bool()> stop) {
    m_stop = std::make_unique<std::function<bool()>>(std::move(stop));
    sqlite3_progress_handler(handle(), 1000, askToStop, m_stop.get());
}

QString SqliteDatabase::errorMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(handle()));
}

qint64 SqliteDatabase::changes() const {
    return sqlite3_changes64(handle());
}

qint64 SqliteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(handle());
}

}  // namespace tobrenn
