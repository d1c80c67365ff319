#pragma once

#include "search/verse_search.h"
#include "shell/facility.h"
#include "shell/path_scope.h"

#include <QObject>
#include <QThread>

#include <chrono>

namespace tobrenn {

// Bounds on what one call of the page may cost, so that no statement wedges the SQL facility for
// good or fills the memory: a WITH RECURSIVE that never ends, randomblob() in every row.
struct SqlCallLimits {
    std::chrono::milliseconds callTime{30'000};  // then the statement stops
    qsizetype answerBytes = 128 * 1024 * 1024;   // of one answer's JSON text
};

// SQLite files the page has loaded, keyed by "sqlite:<absolute path>", each inside the database
// scope (PathScope::resolve). A connection always serves the file that is at its path now: a file
// renamed over is reopened, a deleted one is not served.
// Every command runs on one worker thread, in the order of the calls, and is answered on the
// thread that made the facility; the connections and open streams live on the worker alone.
class SqlFacility final : public Facility {
public:
    // How many streams may be open at once; opening one more closes the oldest, so a page that
    // forgets to close them cannot pile up statements.
    static constexpr int kMaxOpenStreams = 16;
    // How many loaded databases are open at once; each holds a file descriptor, and a page that
    // loads file after file must not use up the process's.
    static constexpr std::size_t kMaxOpenConnections = 32;
    // How many verse ids one call of search_verses_rows may name: the page asks for the hits it
    // shows, a few dozen at a time.
    static constexpr qsizetype kMaxHitRowsAsked = 500;

    // Every connection is confined (SqliteDatabase::confine): the page's SQL reaches no other file.
    // The verse search asks `requestIndex` for an index it finds missing or stale.
    explicit SqlFacility(PathScope databases, SqlCallLimits limits = {}, VerseIndexRequest requestIndex = {});
    ~SqlFacility() override;
    SqlFacility(const SqlFacility &) = delete;
    SqlFacility &operator=(const SqlFacility &) = delete;

    QString name() const override { return QStringLiteral("sql"); }
    QList<Command> commands() override;

private:
    class Worker;
    // The answer as JSON text; an exception rejects the call with its text.
    using Work = std::function<QByteArray(Worker &worker, const QJsonObject &args)>;

    Command command(const QString &name, QList<ArgSpec> args, Work work);
    // Runs the work on the worker thread, then settles the call on this facility's thread.
    void post(const Work &work, const QJsonObject &args, Responder responder);

    QThread m_thread;
    Worker *m_worker;   // lives on m_thread, deleted there when it finishes
    QObject m_answers;  // lives on this thread: answers are settled through it
};

}  // namespace tobrenn
