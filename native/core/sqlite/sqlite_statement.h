#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <limits>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tobrenn {

class SqliteDatabase;

// How appendJsonRows writes a row: an object keyed by column name, or its first column's value
// alone (a stream of ids costs a few characters a row).
enum class JsonRowShape { Object, FirstValue };

// One prepared statement, finalised when the object goes. Failures throw SqliteError with the
// engine's text. The database must outlive the statement.
class SqliteStatement final {
public:
    // Refuses a text that holds no statement or more than one.
    SqliteStatement(const SqliteDatabase &database, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    int parameterCount() const;
    // Position counts from 1. Null, booleans (as 1/0), integers, reals, text and bytes (as a blob)
    // bind; empty text and empty bytes stay text and a blob. Any other type is refused.
    void bind(int position, const QVariant &value);
    // Binds JSON values[i] at position i + 1; the count must match the statement's parameters.
    // Arrays and objects are refused.
    void bindAll(const QJsonArray &values);
    // Binds the value that `row` holds in `column` now exactly as stored: its type and its bytes,
    // also text that is not UTF-8.
    void bindColumn(int position, const SqliteStatement &row, int column);

    // Moves to the next row: true when there is one, false once the statement is done.
    bool step();
    // Steps to the end, for statements whose rows do not matter. The statement can then take new
    // values and run again.
    void run();
    // Steps through up to maxRows rows (all of them when maxRows < 0) and appends them to json as
    // an array of objects keyed by column name (aliases included). Values keep the engine's type:
    // integer and real numbers (a non-finite real as null), text, null; a blob becomes base64
    // text. True once the statement has no rows left: it reads one row ahead, so the call that
    // takes the last row already says so, and the next call starts with the row read ahead. Not
    // to be mixed with step(). Refused once json grows past maxBytes.
    bool appendJsonRows(QByteArray &json, qint64 maxRows = -1,
                        qsizetype maxBytes = std::numeric_limits<qsizetype>::max(),
                        JsonRowShape shape = JsonRowShape::Object);

    int columnCount() const;
    QString columnName(int column) const;
    // Keeps the engine's type: integer, real, text, null; a blob becomes base64 text.
    QJsonValue value(int column) const;
    // The current row keyed by column name (aliases included).
    QJsonObject row() const;
    // The column's integer, or nothing when the current row holds another type there.
    std::optional<qint64> integer(int column) const;
    // The column's bytes; any type other than a blob is refused.
    QByteArray blob(int column) const;

private:
    struct JsonColumn {
        int column;
        QByteArray key;  // the name as a JSON string, with its colon
    };

    [[noreturn]] void fail() const;
    // Columns whose name a later column repeats are left out: the later one wins, as in an object.
    const std::vector<JsonColumn> &jsonColumns();
    void appendJsonValue(QByteArray &json, int column) const;

    sqlite3 *m_database = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    std::vector<JsonColumn> m_jsonColumns;
    bool m_rowAhead = false;
};

}  // namespace tobrenn
