#pragma once

#include "core/file_stamp.h"
#include "core/sqlite/sqlite_database.h"

#include <QJsonArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tobrenn {

class SqliteStatement;

// Asks for the verse index of the database at the path to be built, in the background.
using VerseIndexRequest = std::function<void(const QString &databasePath)>;

// Every verse of an active sermon whose title or markup holds the term, newest first; bound with
// "%" + term + "%" twice. The search names the same hits in the same order by their verse ids.
QString plainVerseSearchStatement();

// The rows of that statement whose verse id is one of `ids`, in its order, bound: what the hits
// the page shows are made of. A verse id is the verses' row id, so each names one verse.
std::unique_ptr<SqliteStatement> verseHitRows(const SqliteDatabase &plain, const QString &term,
                                              const QJsonArray &ids);

// Whether the index can narrow the search of the term: three characters (code points) or more,
// no LIKE wildcard, no NUL (where LIKE's pattern ends), and a pattern LIKE accepts.
bool indexableTerm(const QString &term);

// The full-text query that finds every verse whose title or content holds the term, and others:
// the term's trigrams (at most sixteen, spread over it), each in every case of its ASCII letters,
// each quoted. Nothing of the term acts as query syntax. For an indexable term.
QString trigramQuery(const QString &term);

struct PreparedVerseSearch {
    // One column, the hits' verse ids, in the plain statement's order.
    std::unique_ptr<SqliteStatement> statement;
    // The index connection the statement runs on, to be kept open while it lives: the search may
    // open another for a later search. Null for the plain statement, on the caller's connection.
    std::shared_ptr<const SqliteDatabase> connection;
    bool indexed = false;
};

// The verse search of one database: through its index while the index is fresh, else the plain
// statement. Between searches it keeps a connection of its own to the database, read-only, with
// the index attached; the page's connections never attach anything.
class VerseSearch final {
public:
    // `stop` bounds each statement as the page's own are bounded; `request` is asked for a build
    // whenever a search finds the index missing or stale.
    VerseSearch(QString databasePath, std::function<bool()> stop, VerseIndexRequest request);
    ~VerseSearch();
    VerseSearch(const VerseSearch &) = delete;
    VerseSearch &operator=(const VerseSearch &) = delete;

    // The ids of the hits of a non-empty term, bound. `plain` is the page's connection to the same
    // file, on which the statement runs when the index cannot serve.
    PreparedVerseSearch prepare(const SqliteDatabase &plain, const QString &term);
    // Lets go of the index connection; statements still open keep it until they go.
    void close();

private:
    // The index connection when the index at its path is fresh for the database at its path.
    std::shared_ptr<SqliteDatabase> freshIndex();
    void open();

    const QString m_databasePath;
    const QString m_indexPath;
    const std::function<bool()> m_stop;
    const VerseIndexRequest m_request;
    std::shared_ptr<SqliteDatabase> m_indexed;
    FileStamp m_database;  // the files m_indexed was opened on
    FileStamp m_index;
};

}  // namespace tobrenn
