#include "sql_facility.h"

#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_error.h"
#include "core/sqlite/sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <filesystem>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tobrenn {
namespace {

const QString kScheme = QStringLiteral("sqlite:");
const QString kDb = QStringLiteral("db");
const QString kQuery = QStringLiteral("query");
const QString kValues = QStringLiteral("values");

// Which file a path names: a rename over the path or a delete and re-create gives another one.
struct FileIdentity {
    quint64 device = 0;
    quint64 file = 0;
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> identityOf(const QString &path) {
#ifdef Q_OS_WIN
    const HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (quint64{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
#else
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
#endif
}

QString databasePath(const QString &db) {
    const QString path = db.mid(kScheme.size());
    if (!db.startsWith(kScheme) || !std::filesystem::path(path.toStdU16String()).is_absolute())
        throw CommandError(
            QStringLiteral("database `%1` must be written sqlite:<absolute path>").arg(db));
    return path;
}

}  // namespace

struct SqlFacility::Connection {
    explicit Connection(QString path) : path(std::move(path)) {}

    // The connection to the file at the path now: opened again if another file took its place.
    SqliteDatabase &current();

    QString path;
    FileIdentity identity;
    std::optional<SqliteDatabase> database;
};

SqliteDatabase &SqlFacility::Connection::current() {
    // Taken before opening: a file swapped in meanwhile then shows as a change next time.
    const std::optional<FileIdentity> present = identityOf(path);
    if (!present) {
        database.reset();
        throw CommandError(QStringLiteral("database file %1 does not exist").arg(path));
    }
    if (!database || *present != identity) {
        database.reset();
        try {
            // Never with Create: a missing file must not turn into an empty database.
            database = SqliteDatabase::open(path, SqliteDatabase::OpenFlag::ReadWrite);
        } catch (const SqliteError &error) {
            throw CommandError(
                QStringLiteral("cannot open database file %1: %2").arg(path, error.message()));
        }
        identity = *present;
    }
    return *database;
}

SqlFacility::SqlFacility() = default;
SqlFacility::~SqlFacility() = default;

void SqlFacility::load(const QString &db) {
    if (const auto entry = m_connections.find(db); entry != m_connections.end()) {
        entry->second->current();
        return;
    }
    auto connection = std::make_unique<Connection>(databasePath(db));
    connection->current();
    m_connections.emplace(db, std::move(connection));
}

SqliteDatabase &SqlFacility::database(const QString &db) {
    const auto entry = m_connections.find(db);
    if (entry == m_connections.end())
        throw CommandError(QStringLiteral("database %1 is not loaded").arg(db));
    return entry->second->current();
}

bool SqlFacility::close(const QString &db) {
    if (!db.isEmpty())
        return m_connections.erase(db) > 0;
    const bool any = !m_connections.empty();
    m_connections.clear();
    return any;
}

QJsonArray SqlFacility::select(const QJsonObject &args) {
    SqliteStatement statement(database(args[kDb].toString()), args[kQuery].toString());
    statement.bindAll(args[kValues].toArray());
    return statement.rows();
}

QJsonObject SqlFacility::execute(const QJsonObject &args) {
    const SqliteDatabase &target = database(args[kDb].toString());
    SqliteStatement statement(target, args[kQuery].toString());
    statement.bindAll(args[kValues].toArray());
    statement.run();
    return {{QStringLiteral("rowsAffected"), target.changes()},
            {QStringLiteral("lastInsertId"), target.lastInsertRowId()}};
}

QList<Command> SqlFacility::commands() {
    const ArgSpec db{kDb, ArgType::String};
    const ArgSpec query{kQuery, ArgType::String};
    const ArgSpec values{kValues, ArgType::Array, false};
    return {
        syncCommand(QStringLiteral("load"), {db},
                    [this](const QJsonObject &args) {
                        load(args[kDb].toString());
                        return args[kDb];
                    }),
        syncCommand(QStringLiteral("select"), {db, query, values},
                    [this](const QJsonObject &args) { return select(args); }),
        syncCommand(QStringLiteral("execute"), {db, query, values},
                    [this](const QJsonObject &args) { return execute(args); }),
        syncCommand(QStringLiteral("close"), {{kDb, ArgType::String, false}},
                    [this](const QJsonObject &args) { return close(args[kDb].toString()); }),
    };
}

}  // namespace tobrenn
