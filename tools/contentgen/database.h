#pragma once

#include <QString>

#include <vector>

struct sqlite3;

namespace tobrenn::contentgen {

class Statement;
struct Table;

// A content database written in one go. It is built in a file beside its target and renamed
// into place by finish(), so nobody ever opens a half-written database; dropped unfinished,
// it leaves nothing behind.
class Database final {
public:
    explicit Database(const QString &targetPath);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void execute(const QString &sql);
    Statement prepare(const QString &sql);
    void createTables(const std::vector<Table> &tables);
    void createIndexes(const std::vector<Table> &tables);
    void finish();

private:
    void close();

    QString m_target;
    QString m_partial;
    sqlite3 *m_db = nullptr;
};

}  // namespace tobrenn::contentgen
