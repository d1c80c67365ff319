#include "sql_facility.h"

#include "core/file_stamp.h"
#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_error.h"
#include "core/sqlite/sqlite_statement.h"
#include "search/verse_search.h"

#include <QDeadlineTimer>
#include <QJsonArray>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace tobrenn {
namespace {

const QString kScheme = QStringLiteral("sqlite:");
const QString kDb = QStringLiteral("db");
const QString kQuery = QStringLiteral("query");
const QString kValues = QStringLiteral("values");
const QString kStream = QStringLiteral("stream");
const QString kRows = QStringLiteral("rows");
const QString kTerm = QStringLiteral("term");
const QString kIds = QStringLiteral("ids");

// The verse search's term, which is never empty.
QString searchTerm(const QJsonObject &args) {
    const QString term = args[kTerm].toString();
    if (term.isEmpty())
        throw CommandError(QStringLiteral("the search term is empty"));
    return term;
}

// The file a "sqlite:<absolute path>" names, held to the scope.
QString databasePath(const QString &db, const PathScope &scope) {
    if (!db.startsWith(kScheme))
        throw CommandError(QStringLiteral("database `%1` must be written sqlite:<absolute path>").arg(db));
    return scope.resolve(db.mid(kScheme.size()));
}

std::unique_ptr<SqliteStatement> boundStatement(const SqliteDatabase &database, const QJsonObject &args) {
    auto statement = std::make_unique<SqliteStatement>(database, args[kQuery].toString());
    statement->bindAll(args[kValues].toArray());
    return statement;
}

struct OpenStream {
    // The verse index's connection of an indexed search, kept open while its statement lives: the
    // search may have opened another since. Declared first, so it goes last.
    std::shared_ptr<const SqliteDatabase> indexConnection;
    std::unique_ptr<SqliteStatement> statement;
    JsonRowShape shape = JsonRowShape::Object;
    quint64 serial = 0;  // order of opening, to find the oldest
};

struct Connection {
    Connection(QString path, std::function<bool()> stop, const VerseIndexRequest &requestIndex)
        : path(std::move(path)), stop(std::move(stop)), verseSearch(this->path, this->stop, requestIndex) {}

    // The connection to the file at the path now: opened again if another file took its place.
    SqliteDatabase &current();
    // Its streams go first: a statement must not outlive its connection.
    void drop();

    QString path;
    std::function<bool()> stop;  // whether the running call has used up its time
    quint64 lastUse = 0;         // order of use, to find the least recently used
    FileStamp file;              // the one the database was opened on
    std::optional<SqliteDatabase> database;
    VerseSearch verseSearch;
    // Open streams by the page's id. Declared after the database, so they are finalised before it.
    std::map<QString, OpenStream> streams;
};

SqliteDatabase &Connection::current() {
    // Taken before opening: a file swapped in meanwhile then shows as a change next time.
    const std::optional<FileStamp> present = fileStampOf(path);
    if (!present) {
        drop();
        throw CommandError(QStringLiteral("database file %1 does not exist").arg(path));
    }
    if (!database || !present->sameFile(file)) {
        drop();
        try {
            // Never with Create: a missing file must not turn into an empty database. Only the
            // worker thread uses the connection.
            using Flag = SqliteDatabase::OpenFlag;
            database = SqliteDatabase::open(path, Flag::ReadWrite | Flag::NoMutex);
            database->confine(stop);
        } catch (const SqliteError &error) {
            throw CommandError(QStringLiteral("cannot open database file %1: %2").arg(path, error.message()));
        }
        file = *present;
    }
    return *database;
}

void Connection::drop() {
    streams.clear();
    verseSearch.close();
    database.reset();
}

}  // namespace

// The state behind the commands. It lives on the worker thread and only that thread touches it.
class SqlFacility::Worker final : public QObject {
public:
    Worker(PathScope databases, SqlCallLimits limits, VerseIndexRequest requestIndex)
        : m_databases(std::move(databases)), m_limits(limits), m_requestIndex(std::move(requestIndex)) {}

    // Each call gets the whole time limit for its statements.
    void beginCall() { m_callDeadline.setRemainingTime(m_limits.callTime); }
    bool outOfTime() const { return m_callDeadline.hasExpired(); }
    QString outOfTimeMessage() const {
        return QStringLiteral("the statement was stopped after running for %1 ms")
            .arg(m_limits.callTime.count());
    }

    void load(const QString &db);
    QByteArray select(const QJsonObject &args);
    QJsonObject execute(const QJsonObject &args);
    // An empty db closes every connection.
    bool close(const QString &db);

    // An open stream of the same id is finalised first.
    void openStream(const QJsonObject &args);
    // Opens the verse search of a term as a stream of its hits' ids; true when it runs through
    // the index.
    bool openVerseSearch(const QJsonObject &args);
    // The rows of the hits of a term among the ids asked for.
    QByteArray verseHitRows(const QJsonObject &args);
    // {"rows":[...],"done":...}; a stream that is done, or failed, closes by itself.
    QByteArray nextRows(const QString &stream, qint64 rows);
    bool closeStream(const QString &stream);

private:
    // A loaded database's connection, reopened first if the file at its path changed.
    SqliteDatabase &database(const QString &db);
    // The connection's database, open; the least recently used other one closes when more than
    // kMaxOpenConnections would be open. It opens again when it is next used, its streams gone.
    SqliteDatabase &use(Connection &connection);
    // The connection that holds the stream, or null.
    Connection *holderOf(const QString &stream);
    int openStreamCount() const;
    void closeOldestStream();
    void keepStream(const QString &db, const QString &stream, OpenStream open);

    const PathScope m_databases;
    const SqlCallLimits m_limits;
    const VerseIndexRequest m_requestIndex;
    QDeadlineTimer m_callDeadline;
    std::map<QString, std::unique_ptr<Connection>> m_connections;
    quint64 m_uses = 0;
    quint64 m_streamsOpened = 0;
};

void SqlFacility::Worker::load(const QString &db) {
    if (const auto entry = m_connections.find(db); entry != m_connections.end()) {
        use(*entry->second);
        return;
    }
    auto connection = std::make_unique<Connection>(
        databasePath(db, m_databases), [this] { return outOfTime(); }, m_requestIndex);
    use(*connection);
    m_connections.emplace(db, std::move(connection));
}

SqliteDatabase &SqlFacility::Worker::use(Connection &connection) {
    SqliteDatabase &database = connection.current();
    connection.lastUse = ++m_uses;
    std::vector<Connection *> open;
    for (const auto &[db, other] : m_connections)
        if (other->database && other.get() != &connection)
            open.push_back(other.get());
    if (open.size() >= kMaxOpenConnections)
        (*std::ranges::min_element(open, {}, &Connection::lastUse))->drop();
    return database;
}

SqliteDatabase &SqlFacility::Worker::database(const QString &db) {
    const auto entry = m_connections.find(db);
    if (entry == m_connections.end())
        throw CommandError(QStringLiteral("database %1 is not loaded").arg(db));
    return use(*entry->second);
}

QByteArray SqlFacility::Worker::select(const QJsonObject &args) {
    QByteArray json;
    boundStatement(database(args[kDb].toString()), args)->appendJsonRows(json, -1, m_limits.answerBytes);
    return json;
}

QJsonObject SqlFacility::Worker::execute(const QJsonObject &args) {
    const SqliteDatabase &target = database(args[kDb].toString());
    boundStatement(target, args)->run();
    return {{QStringLiteral("rowsAffected"), target.changes()},
            {QStringLiteral("lastInsertId"), target.lastInsertRowId()}};
}

bool SqlFacility::Worker::close(const QString &db) {
    if (!db.isEmpty())
        return m_connections.erase(db) > 0;
    const bool any = !m_connections.empty();
    m_connections.clear();
    return any;
}

void SqlFacility::Worker::openStream(const QJsonObject &args) {
    const QString stream = args[kStream].toString();
    closeStream(stream);
    const QString db = args[kDb].toString();
    keepStream(db, stream, {.statement = boundStatement(database(db), args)});
}

bool SqlFacility::Worker::openVerseSearch(const QJsonObject &args) {
    const QString term = searchTerm(args);
    const QString stream = args[kStream].toString();
    closeStream(stream);
    const QString db = args[kDb].toString();
    const SqliteDatabase &plain = database(db);
    PreparedVerseSearch search = m_connections.at(db)->verseSearch.prepare(plain, term);
    const bool indexed = search.indexed;
    keepStream(db, stream,
               {.indexConnection = std::move(search.connection),
                .statement = std::move(search.statement),
                .shape = JsonRowShape::FirstValue});
    return indexed;
}

QByteArray SqlFacility::Worker::verseHitRows(const QJsonObject &args) {
    const QString term = searchTerm(args);
    const QJsonArray ids = args[kIds].toArray();
    if (ids.size() > kMaxHitRowsAsked)
        throw CommandError(QStringLiteral("at most %1 ids can be asked for at once, not %2")
                               .arg(kMaxHitRowsAsked)
                               .arg(ids.size()));
    QByteArray json;
    tobrenn::verseHitRows(database(args[kDb].toString()), term, ids)
        ->appendJsonRows(json, -1, m_limits.answerBytes);
    return json;
}

void SqlFacility::Worker::keepStream(const QString &db, const QString &stream, OpenStream open) {
    // A page that reloads mid-stream never closes its streams; the oldest gives way, so the
    // bound never shuts streaming off.
    if (openStreamCount() >= kMaxOpenStreams)
        closeOldestStream();
    open.serial = ++m_streamsOpened;
    m_connections.at(db)->streams.emplace(stream, std::move(open));
}

void SqlFacility::Worker::closeOldestStream() {
    std::map<QString, OpenStream> *oldestIn = nullptr;
    std::map<QString, OpenStream>::iterator oldest;
    for (const auto &[db, connection] : m_connections)
        for (auto entry = connection->streams.begin(); entry != connection->streams.end(); ++entry)
            if (!oldestIn || entry->second.serial < oldest->second.serial) {
                oldestIn = &connection->streams;
                oldest = entry;
            }
    if (oldestIn)
        oldestIn->erase(oldest);
}

QByteArray SqlFacility::Worker::nextRows(const QString &stream, qint64 rows) {
    if (rows < 1)
        throw CommandError(QStringLiteral("rows must be 1 or more, not %1").arg(rows));
    Connection *holder = holderOf(stream);
    if (!holder)
        throw CommandError(QStringLiteral("stream %1 is not open").arg(stream));
    const auto entry = holder->streams.find(stream);
    QByteArray json = "{\"rows\":";
    bool done = true;
    try {
        done = entry->second.statement->appendJsonRows(json, rows, m_limits.answerBytes, entry->second.shape);
    } catch (...) {
        holder->streams.erase(entry);
        throw;
    }
    if (done)
        holder->streams.erase(entry);
    json += done ? ",\"done\":true}" : ",\"done\":false}";
    return json;
}

bool SqlFacility::Worker::closeStream(const QString &stream) {
    Connection *holder = holderOf(stream);
    return holder && holder->streams.erase(stream) > 0;
}

Connection *SqlFacility::Worker::holderOf(const QString &stream) {
    for (const auto &[db, connection] : m_connections)
        if (connection->streams.contains(stream))
            return connection.get();
    return nullptr;
}

int SqlFacility::Worker::openStreamCount() const {
    int count = 0;
    for (const auto &[db, connection] : m_connections)
        count += static_cast<int>(connection->streams.size());
    return count;
}

SqlFacility::SqlFacility(PathScope databases, SqlCallLimits limits, VerseIndexRequest requestIndex)
    : m_worker(new Worker(std::move(databases), limits, std::move(requestIndex))) {
    m_thread.setObjectName(QStringLiteral("sql"));
    m_worker->moveToThread(&m_thread);
    // Deleted on its own thread, after its last command: statements and connections close there.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

SqlFacility::~SqlFacility() {
    // Commands still waiting are dropped unanswered; the one running finishes first.
    m_thread.quit();
    m_thread.wait();
}

Command SqlFacility::command(const QString &name, QList<ArgSpec> args, Work work) {
    return Command{name, std::move(args),
                   [this, work = std::move(work)](const QJsonObject &callArgs, const Responder &responder) {
                       post(work, callArgs, responder);
                   }};
}

void SqlFacility::post(const Work &work, const QJsonObject &args, Responder responder) {
    QMetaObject::invokeMethod(
        m_worker,
        [this, work, args, responder = std::move(responder)]() mutable {
            QByteArray json;
            std::optional<QString> failure;
            m_worker->beginCall();
            try {
                json = work(*m_worker, args);
            } catch (const std::exception &error) {
                failure =
                    m_worker->outOfTime() ? m_worker->outOfTimeMessage() : QString::fromUtf8(error.what());
            }
            QMetaObject::invokeMethod(
                &m_answers,
                [responder = std::move(responder), json = std::move(json), failure = std::move(failure)] {
                    if (failure)
                        responder.reject(*failure);
                    else
                        responder.resolveJson(json);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QList<Command> SqlFacility::commands() {
    const ArgSpec db{kDb, ArgType::String};
    const ArgSpec query{kQuery, ArgType::String};
    const ArgSpec values{kValues, ArgType::Array, false};
    const ArgSpec stream{kStream, ArgType::String};
    return {
        command(QStringLiteral("load"), {db},
                [](Worker &worker, const QJsonObject &args) {
                    worker.load(args[kDb].toString());
                    return jsonText(args[kDb]);
                }),
        command(QStringLiteral("select"), {db, query, values},
                [](Worker &worker, const QJsonObject &args) { return worker.select(args); }),
        command(QStringLiteral("execute"), {db, query, values},
                [](Worker &worker, const QJsonObject &args) { return jsonText(worker.execute(args)); }),
        command(QStringLiteral("close"), {{kDb, ArgType::String, false}},
                [](Worker &worker, const QJsonObject &args) {
                    return jsonText(worker.close(args[kDb].toString()));
                }),
        command(QStringLiteral("stream_open"), {db, query, values, stream},
                [](Worker &worker, const QJsonObject &args) {
                    worker.openStream(args);
                    return jsonText(QJsonValue::Null);
                }),
        command(QStringLiteral("search_verses_open"), {db, {kTerm, ArgType::String}, stream},
                [](Worker &worker, const QJsonObject &args) {
                    return jsonText(QJsonObject{{QStringLiteral("indexed"), worker.openVerseSearch(args)}});
                }),
        command(QStringLiteral("search_verses_rows"), {db, {kTerm, ArgType::String}, {kIds, ArgType::Array}},
                [](Worker &worker, const QJsonObject &args) { return worker.verseHitRows(args); }),
        command(QStringLiteral("stream_next"), {stream, {kRows, ArgType::Integer}},
                [](Worker &worker, const QJsonObject &args) {
                    return worker.nextRows(args[kStream].toString(), args[kRows].toInteger());
                }),
        command(QStringLiteral("stream_close"), {stream},
                [](Worker &worker, const QJsonObject &args) {
                    return jsonText(worker.closeStream(args[kStream].toString()));
                }),
    };
}

}  // namespace tobrenn
