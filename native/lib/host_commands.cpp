/*
 * Builds the host's commands as synchronous lambdas that take JSON arguments and return a JSON
 * value. Those that receive a path pass it through a PathScope first and work only with the path
 * it resolves to. Reading an image opens its database afresh for each call and keeps no connection
 * between calls. A missing row, an oversized image or a malformed locale code ends the command
 * with a CommandError.
 */
#include "host_commands.h"

#include "core/db_info.h"
#include "core/log.h"
#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_statement.h"
#include "openable_file.h"
#include "shell/path_scope.h"
#include "shell/system_opener.h"

#include <QDeadlineTimer>
#include <QJsonArray>

namespace tobrenn {
namespace {

// A missing or non-string value comes out as an empty string, so the ArgSpec list of each command
// is where its types are stated.
QString text(const QJsonObject &args, const char *name) {
    return args[QLatin1String(name)].toString();
}

// An image stored in a content database. The file must exist already: opening never creates it.
QByteArray fetchBlob(const QString &dbPath, const QString &name, std::chrono::milliseconds timeLimit) {
    using Flag = SqliteDatabase::OpenFlag;
    // The connection stays within this call and thread, so it can do without SQLite's own locking.
    SqliteDatabase database = SqliteDatabase::open(dbPath, Flag::ReadOnly | Flag::NoMutex);
    // The clock starts once the database is open. The callback below holds its own copy of the
    // deadline and returns true from the moment the time is up.
    const QDeadlineTimer deadline(timeLimit);
    database.confine([deadline] { return deadline.hasExpired(); });
    SqliteStatement statement(database, QStringLiteral("SELECT file FROM image_sermons WHERE name = ?1"));
    statement.bind(1, name);
    // One step is enough: if several rows share the name, the first one answers. No row is an
    // error, not an empty image.
    if (!statement.step())
        throw CommandError(QStringLiteral("Query returned no rows"));
    QByteArray bytes = statement.blob(0);
    // Each byte becomes a JSON number: a larger image would hold the main thread and gigabytes.
    if (bytes.size() > kMaxBlobBytes)
        throw CommandError(
            QStringLiteral("the image %1 is larger than %2 bytes").arg(name).arg(kMaxBlobBytes));
    return bytes;
}

// Plain char may be signed: without the cast the byte 0xFF would reach the page as -1 instead of
// 255.
QJsonArray byteValues(const QByteArray &bytes) {
    QJsonArray values;
    for (const char byte : bytes)
        values.append(static_cast<unsigned char>(byte));
    return values;
}

}  // namespace

// The lambdas capture copies of the scopes, the time limit and the opener, so the commands stay
// usable after the caller's rules object is gone.
QList<Command> hostCommands(const SystemOpener &opener, const HostCommandRules &rules) {
    const auto string = [](const char *name) { return ArgSpec{QLatin1String(name), ArgType::String}; };
    return {
        syncCommand(
            QStringLiteral("greet"), {string("name")},
            [](const QJsonObject &args) {
                return QStringLiteral("Hello, %1! You've been greeted from C++!").arg(text(args, "name"));
            }),
        syncCommand(QStringLiteral("fetch_blob"), {string("dbPath"), string("name")},
                    [databases = rules.databases, time = rules.blobTime](const QJsonObject &args) {
                        const QString name = text(args, "name");
                        const QByteArray bytes =
                            fetchBlob(databases.resolve(text(args, "dbPath")), name, time);
                        qCInfo(logCommands).noquote() << QStringLiteral("Fetched blob for %1: %2 bytes")
                                                             .arg(name, QString::number(bytes.size()));
                        return byteValues(bytes);
                    }),
        syncCommand(QStringLiteral("open_file"), {string("path")},
                    [opener, media = rules.media](const QJsonObject &args) {
                        const QString path = media.resolve(text(args, "path"));
                        // Throws for a file it refuses, so the opener is reached only after the
                        // check, and with the same resolved path that was checked.
                        ensureOpenableFile(path);
                        opener.open(path);
                        // A default QJsonValue is null: the command has no result to report.
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("resolve_db_info"),
                    {string("initial"),
                     {QStringLiteral("isCommon"), ArgType::Boolean},
                     string("appDbName"),
                     string("commonDbName")},
                    [](const QJsonObject &args) {
                        return resolveDbInfo(text(args, "initial"), args[QLatin1String("isCommon")].toBool(),
                                             text(args, "appDbName"), text(args, "commonDbName"))
                            .toJson();
                    }),
    };
}

}  // namespace tobrenn
