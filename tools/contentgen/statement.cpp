/*
 * Wraps one SQLite statement: prepared in the constructor, filled by bind(), executed by run() and
 * finalised in the destructor. run() leaves it reset and without bindings, so bind and run can be
 * repeated for each row. SQLite errors become exceptions carrying the connection's message, so the
 * connection must outlive the statement.
 */
#include "statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace tobrenn::contentgen {

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db) {
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, &tail) != SQLITE_OK)
        fail("prepare");
    // SQLite compiles only the first statement and points tail just past it. Any remainder is
    // refused, even a space after the semicolon.
    if (tail && *tail != '\0')
        throw std::logic_error("one statement at a time: " + text.toStdString());
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

void Statement::bind(int index, const QVariant &value) {
    int result = SQLITE_OK;
    switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            result = sqlite3_bind_null(m_statement, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            result = sqlite3_bind_int64(m_statement, index, value.toLongLong());
            break;
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now, because text is destroyed at the
            // end of this case, before run().
            result =
                sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            result =
                sqlite3_bind_blob(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            // Types not listed, such as double or an unsigned 64-bit integer, must be converted by
            // the caller.
            throw std::logic_error(std::string("cannot bind a value of type ") + value.typeName());
    }
    if (result != SQLITE_OK)
        fail("bind");
}

void Statement::run() {
    int result;
    while ((result = sqlite3_step(m_statement)) == SQLITE_ROW) {
    }
    if (result != SQLITE_DONE)
        fail("step");
    // Clearing matters as reset keeps bindings: a parameter left unbound next time is then NULL,
    // not the previous row's value.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void Statement::fail(const char *what) const {
    throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(m_db));
}

}  // namespace tobrenn::contentgen
