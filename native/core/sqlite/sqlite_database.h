#pragma once

#include <QFlags>
#include <QString>

#include <chrono>
#include <functional>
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
        NoMutex = 0x10,  // the caller keeps the connection on one thread
        // Read-only, and the file is taken not to change while it is open: no locks, no journal
        // and no WAL files, so opening it makes no other file (a read-only open of a file in WAL
        // mode makes its -wal and -shm). For a file no one else writes, such as a download being
        // checked.
        Immutable = 0x20,
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};
    // The longest text or blob that confined SQL may make or read, and so the longest value of
    // an answer: a page asking for randomblob(1e9) gets an error, not a gigabyte.
    static constexpr int kMaxConfinedValueBytes = 64 * 1024 * 1024;

    // Extended result codes are always on; fts3_tokenizer() cannot take or give a pointer (its
    // two-argument form would make the engine jump to an address the caller chose) and extensions
    // cannot be loaded. A name is a plain file name, never a "file:" URI, whose options (vfs,
    // mode) could reach past the caller's checks.
    static SqliteDatabase open(const QString &path, OpenFlags flags,
                               std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);

    SqliteDatabase(SqliteDatabase &&) noexcept = default;
    SqliteDatabase &operator=(SqliteDatabase &&) noexcept = default;
    ~SqliteDatabase();

    // For SQL from the page, or on a file that came from outside. Statements reach no other file
    // (ATTACH and DETACH are refused, and with them VACUUM, which attaches its target), run no
    // PRAGMA (some change the whole process: hard_heap_limit, temp_store_directory), cannot call
    // fts3_tokenizer or load_extension (a bound argument gets past the engine's own switch), keep
    // every value under kMaxConfinedValueBytes, and stop with an "interrupted" error once `stop`
    // answers true, which is asked every thousand steps. The schema is not trusted (its views and
    // triggers call only harmless functions, see distrustSchema).
    void confine(std::function<bool()> stop);
    // Statements stop with an "interrupted" error once `stop` answers true, asked every thousand
    // steps.
    void stopWhen(std::function<bool()> stop);
    // For a file from outside, also when no page writes its statements: the schema is not
    // trusted (its views, triggers and constraints call only harmless functions) and the engine's
    // defensive mode is on.
    void distrustSchema();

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

    void configure(int option, bool on) const;

    // Before the handle, so it outlives the connection that asks it.
    std::unique_ptr<std::function<bool()>> m_stop;
    std::unique_ptr<sqlite3, Close> m_handle;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SqliteDatabase::OpenFlags)

}  // namespace tobrenn
