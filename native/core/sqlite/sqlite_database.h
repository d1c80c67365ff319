#pragma once

#include <QFlags>
#include <QString>

#include <chrono>
#include <memory>

struct sqlite3;

namespace tobrenn {

// One open SQLite connection, closed when the object goes. Failures throw SqliteError with the
// engine's own text.
class SqliteDatabase final {
public:
    enum class OpenFlag {
        ReadOnly = 0x1,
        ReadWrite = 0x2,
        Create = 0x4,    // only with ReadWrite; without it a missing file is an error
        Uri = 0x8,       // "file:" names are read as URIs
        NoMutex = 0x10,  // the caller keeps the connection on one thread
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

    // Extended result codes are always on.
    static SqliteDatabase open(const QString &path, OpenFlags flags,
                               std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);

    SqliteDatabase(SqliteDatabase &&) noexcept = default;
    SqliteDatabase &operator=(SqliteDatabase &&) noexcept = default;
    ~SqliteDatabase();

    sqlite3 *handle() const { return m_handle.get(); }
    QString errorMessage() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;
    qint64 lastInsertRowId() const;

private:
    struct Close {
        void operator()(sqlite3 *handle) const;
    };
    explicit SqliteDatabase(sqlite3 *handle) : m_handle(handle) {}

    std::unique_ptr<sqlite3, Close> m_handle;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SqliteDatabase::OpenFlags)

}  // namespace tobrenn
