/*
 * Wraps one prepared SQLite statement: its constructor prepares the SQL and refuses text with none
 * or several statements, values are then bound, and step moves from row to row. Results leave
 * either as Qt JSON values through value and row, or as JSON text written straight into a byte
 * array by appendJsonRows, which can hand out a long answer over several calls. Engine errors
 * become SqliteError through fail, which reads the text from the connection. Column readers need a
 * step that has just answered true.
 */
#include "sqlite_statement.h"

#include "sqlite_database.h"
#include "sqlite_error.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <utility>

namespace tobrenn {
namespace {

// Prepares the first statement of text; *tail points past it. A text of only white space or
// comments gives a null statement.
sqlite3_stmt *prepareFirst(sqlite3 *database, const char *text, qsizetype size, const char **tail) {
    sqlite3_stmt *statement = nullptr;
    // On an error the engine leaves the statement null, so nothing has to be finalised before
    // throwing.
    if (sqlite3_prepare_v2(database, text, static_cast<int>(size), &statement, tail) != SQLITE_OK)
        throw SqliteError(QString::fromUtf8(sqlite3_errmsg(database)));
    return statement;
}

// Prepares what follows the first statement, without running it, to see whether any SQL is there.
// After "SELECT 1; -- done" only a comment is left, which gives a null statement and the answer
// false; after "SELECT 1; SELECT 2" the second one is found.
bool holdsAnotherStatement(sqlite3 *database, const char *rest, const char *end) {
    while (rest < end) {
        const char *next = nullptr;
        sqlite3_stmt *extra = nullptr;
        const int rc = sqlite3_prepare_v2(database, rest, static_cast<int>(end - rest), &extra, &next);
        // Does nothing for a null statement, so it can come before the test.
        sqlite3_finalize(extra);
        // Text that does not even parse is something more than white space and comments.
        if (rc != SQLITE_OK || extra)
            return true;
        // Without progress the loop would never end.
        if (next <= rest)
            return false;
        rest = next;
    }
    return false;
}

// Writes valid UTF-8 as a JSON string: quotes, backslashes and control characters escaped, every
// other byte as it is.
void appendEscaped(QByteArray &json, QByteArrayView utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    json += '"';
    // Runs of ordinary bytes are copied in one go. For a"b the quote at index 1 first copies a,
    // moves this to 2 and adds the escaped quote; the append after the loop brings b.
    qsizetype plain = 0;  // where the bytes not yet copied start
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        // Bytes of multi-byte characters are all 0x80 or higher, so they pass here and are never
        // split.
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        json.append(utf8.sliced(plain, at - plain));
        plain = at + 1;
        switch (byte) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\b':
                json += "\\b";
                break;
            case '\f':
                json += "\\f";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                json += "\\u00";
                json += kHex[byte >> 4];
                json += kHex[byte & 0xf];
        }
    }
    json.append(utf8.sliced(plain));
    json += '"';
}

// Text reads as QString::fromUtf8 reads it: SQLite does not check that text is UTF-8, and invalid
// sequences must become U+FFFD to keep the answer valid JSON; a leading byte-order mark goes.
void appendJsonString(QByteArray &json, QByteArrayView text) {
    // The usual case avoids the round trip through UTF-16.
    if (text.isValidUtf8() && !text.startsWith("\xef\xbb\xbf"))
        appendEscaped(json, text);
    else
        appendEscaped(json, QString::fromUtf8(text).toUtf8());
}

template <typename Number>
void appendNumber(QByteArray &json, Number number) {
    // Enough for any 64-bit integer and for the shortest text of any double.
    char digits[32];
    // Independent of the locale, so the decimal separator is a point as JSON demands. No closing
    // null is written; the length comes from the returned pointer.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
    json.append(digits, written.ptr - digits);
}

}  // namespace

SqliteStatement::SqliteStatement(const SqliteDatabase &database, const QString &sql)
    : m_database(database.handle()) {
    // Has to live until both checks are done, since tail and end point into it.
    const QByteArray text = sql.toUtf8();
    const char *end = text.constData() + text.size();
    const char *tail = nullptr;
    m_statement = prepareFirst(m_database, text.constData(), text.size(), &tail);
    if (!m_statement)
        throw SqliteError(QStringLiteral("the query holds no SQL statement"));
    if (holdsAnotherStatement(m_database, tail, end)) {
        // The destructor does not run when a constructor throws, so the statement must be released
        // here.
        sqlite3_finalize(std::exchange(m_statement, nullptr));
        throw SqliteError(
            QStringLiteral("the query holds more than one SQL statement; "
                           "send one statement per call"));
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

// Always throws. The engine keeps only the latest error of a connection, so call this right after
// the failed call, before anything else uses the connection.
void SqliteStatement::fail() const {
    throw SqliteError(QString::fromUtf8(sqlite3_errmsg(m_database)));
}

int SqliteStatement::parameterCount() const {
    return sqlite3_bind_parameter_count(m_statement);
}

// Positions count from 1, as in SQLite. Booleans and the listed integers are all stored as 64-bit
// integers, true as 1. A type without a case, such as an unsigned 64-bit integer, is refused
// rather than converted.
void SqliteStatement::bind(int position, const QVariant &value) {
    int rc = SQLITE_OK;
    switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(m_statement, position);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_statement, position, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_statement, position, value.toDouble());
            break;
        case QMetaType::QString: {
            // Empty text stays text: a null pointer would bind NULL.
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes the engine take its own copy, as these bytes are gone at the
            // end of the block.
            rc = sqlite3_bind_text64(m_statement, position, text.isEmpty() ? "" : text.constData(),
                                     static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case QMetaType::QByteArray: {
            // Empty bytes stay a blob, for the same reason.
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(m_statement, position, bytes.isEmpty() ? "" : bytes.constData(),
                                     static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw SqliteError(QStringLiteral("the value at position %1 is of type %2, which cannot "
                                             "be bound")
                                  .arg(position)
                                  .arg(QLatin1String(value.typeName())));
    }
    if (rc != SQLITE_OK)
        fail();
}

void SqliteStatement::bindAll(const QJsonArray &values) {
    // The engine would silently read a parameter without a value as NULL. The count is the highest
    // position used, so a query with only ?3 takes three values.
    if (values.size() != parameterCount())
        throw SqliteError(QStringLiteral("the query takes %1 values but %2 were given")
                              .arg(parameterCount())
                              .arg(values.size()));
    for (int index = 0; index < values.size(); ++index) {
        const QJsonValue value = values.at(index);
        const int position = index + 1;
        if (value.isArray() || value.isObject())
            throw SqliteError(
                QStringLiteral("the value at position %1 is %2; only null, booleans, numbers and "
                               "text can be bound")
                    .arg(position)
                    .arg(value.isArray() ? QStringLiteral("an array") : QStringLiteral("an object")));
        // Qt keeps every whole number that fits 64 bits as an integer, also one given as 7.0.
        bind(position, value.toVariant());
    }
}

// Hands a value from another statement's current row straight to this one, so its type stays as it
// is and no Qt conversion takes place. The position counts from 1, the column from 0.
void SqliteStatement::bindColumn(int position, const SqliteStatement &row, int column) {
    if (sqlite3_bind_value(m_statement, position, sqlite3_column_value(row.m_statement, column)) != SQLITE_OK)
        fail();
}

// True with a row to read, false at the end. Everything else throws, including a busy database and
// an interrupted query.
bool SqliteStatement::step() {
    switch (sqlite3_step(m_statement)) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            fail();
    }
}

// Steps to the end, dropping any rows. The reset keeps the bound values, so a position that is not
// bound again goes into the next run with its old value.
void SqliteStatement::run() {
    while (step()) {
    }
    // Done, so this cannot fail; it lets the next values bind.
    sqlite3_reset(m_statement);
}

// Appends up to maxRows rows as one JSON array, with no row limit if it is negative, and answers
// whether the rows are used up. To know that, it steps one row further than it writes. With three
// rows and a limit of 2, the first call writes two, stands on the third and answers false; the
// second writes the third and answers true.
bool SqliteStatement::appendJsonRows(QByteArray &json, qint64 maxRows, qsizetype maxBytes,
                                     JsonRowShape shape) {
    const std::vector<JsonColumn> &columns = jsonColumns();
    json += '[';
    // A row left over from the last call is already current; stepping again would lose it. The
    // flag is cleared at once, so an error below cannot leave it set.
    bool more = std::exchange(m_rowAhead, false) || step();
    for (qint64 written = 0; more && (maxRows < 0 || written < maxRows); ++written) {
        if (written > 0)
            json += ',';
        if (shape == JsonRowShape::FirstValue) {
            appendJsonValue(json, 0);
        } else {
            json += '{';
            for (const JsonColumn &entry : columns) {
                if (&entry != &columns.front())
                    json += ',';
                json += entry.key;
                appendJsonValue(json, entry.column);
            }
            json += '}';
        }
        // Checked after each row, so the text can pass the limit by one row before this throws.
        // The size includes whatever the caller already had in the array.
        if (json.size() > maxBytes)
            throw SqliteError(
                QStringLiteral("the answer grew past %1 bytes; ask for fewer rows at a time").arg(maxBytes));
        more = step();
    }
    json += ']';
    m_rowAhead = more;
    return !more;
}

// Built on first use and kept, so names are escaped once and not for each row. Of columns with the
// same name only the last stays, which matches row, where a later insert overwrites: a, b, a gives
// b from column 1 and a from column 2.
const std::vector<SqliteStatement::JsonColumn> &SqliteStatement::jsonColumns() {
    if (!m_jsonColumns.empty())
        return m_jsonColumns;
    const int count = columnCount();
    for (int column = 0; column < count; ++column) {
        const QByteArrayView name(sqlite3_column_name(m_statement, column));
        bool repeated = false;
        for (int later = column + 1; later < count && !repeated; ++later)
            repeated = name == QByteArrayView(sqlite3_column_name(m_statement, later));
        if (repeated)
            continue;
        QByteArray key;
        appendJsonString(key, name);
        key += ':';
        m_jsonColumns.push_back({column, key});
    }
    return m_jsonColumns;
}

void SqliteStatement::appendJsonValue(QByteArray &json, int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
        // Written from the 64-bit integer, so large values lose no digits by passing through a
        // double.
        case SQLITE_INTEGER:
            appendNumber(json, sqlite3_column_int64(m_statement, column));
            break;
        case SQLITE_FLOAT: {
            const double number = sqlite3_column_double(m_statement, column);
            if (std::isfinite(number))
                appendNumber(json, number);
            else
                json += "null";  // as QJsonValue writes it
            break;
        }
        case SQLITE_TEXT: {
            // Ask for the bytes before their count, as the engine documents.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            appendJsonString(json, QByteArrayView(text, sqlite3_column_bytes(m_statement, column)));
            break;
        }
        case SQLITE_BLOB:
            // Base64 has no character that JSON needs escaped, so the quotes are enough.
            json += '"';
            json += blob(column).toBase64();
            json += '"';
            break;
        default:
            json += "null";
    }
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

// Follows the same mapping as appendJsonValue: blobs become Base64 text, and NULL becomes JSON
// null.
QJsonValue SqliteStatement::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return QJsonValue(qint64{sqlite3_column_int64(m_statement, column)});
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
        }
        case SQLITE_BLOB:
            return QString::fromLatin1(blob(column).toBase64());
        default:
            return QJsonValue::Null;
    }
}

QJsonObject SqliteStatement::row() const {
    QJsonObject result;
    for (int column = 0; column < columnCount(); ++column)
        result.insert(columnName(column), value(column));
    return result;
}

// Looks at the stored type and converts nothing: NULL, the text "5" and the float 5.0 all give no
// value.
std::optional<qint64> SqliteStatement::integer(int column) const {
    if (sqlite3_column_type(m_statement, column) != SQLITE_INTEGER)
        return std::nullopt;
    return sqlite3_column_int64(m_statement, column);
}

QByteArray SqliteStatement::blob(int column) const {
    if (sqlite3_column_type(m_statement, column) != SQLITE_BLOB)
        throw SqliteError(QStringLiteral("column `%1` does not hold a blob").arg(columnName(column)));
    // Ask for the bytes before their count, as the engine documents.
    const void *bytes = sqlite3_column_blob(m_statement, column);
    // Copies the bytes, because the engine's pointer is good only until the next step, reset or
    // finalise. An empty blob comes as a null pointer with count 0 and gives an empty array.
    return QByteArray(static_cast<const char *>(bytes), sqlite3_column_bytes(m_statement, column));
}

}  // namespace tobrenn
