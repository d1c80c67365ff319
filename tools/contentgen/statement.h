#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tobrenn::contentgen {

// One prepared statement, finalised when it goes out of scope.
class Statement final {
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // 1-based like SQLite. An invalid QVariant binds NULL; an empty string binds empty text;
    // a QByteArray binds a blob; integral types bind integers.
    void bind(int index, const QVariant &value);

    // Runs the statement to its end and makes it ready for the next bindings.
    void run();

private:
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

}  // namespace tobrenn::contentgen
