#pragma once

#include "core/file_stamp.h"

#include <QString>

#include <functional>
#include <optional>

namespace tobrenn {

class SqliteDatabase;

// The full-text index of a language database's verses lives in a file of its own beside the
// database: "<database file name>.verse-index". The installed-language scan looks at "*.db" only.
QString verseIndexPath(const QString &databasePath);

// One state of a database file: the file and its size and time, and the engine's count of
// committed changes from its header, which a write in place changes even within one tick of the
// file system's clock. An index serves only the state it was built from.
struct DatabaseStamp {
    FileStamp file;
    quint32 changeCounter = 0;
    bool operator==(const DatabaseStamp &) const = default;
};

// Nothing when the path names no SQLite database in rollback-journal mode: in WAL mode writes land
// in another file first, so the database could change under a stamp that stays the same.
std::optional<DatabaseStamp> databaseStampOf(const QString &path);

// The attached schema the index is read through, and its table of trigrams (rowid = verses.id).
inline constexpr char kVerseIndexSchema[] = "verse_index";

// Attaches the index file to the connection as kVerseIndexSchema, with the connection's own open
// flags (read-only on a read-only connection). Throws SqliteError.
void attachVerseIndex(const SqliteDatabase &connection, const QString &indexPath);
// The stamp the connection's attached index was built from; nothing when it holds none that this
// program wrote.
std::optional<DatabaseStamp> verseIndexBuiltFrom(const SqliteDatabase &connection);

enum class VerseIndexBuild {
    Built,
    AlreadyFresh,
    NotIndexable,     // no verses table, ids that are not unique integers, WAL mode
    DatabaseChanged,  // during the build: thrown away
    Stopped,
};

// Builds the index of the database at the path into a temporary file beside the index, flushed to
// disk, then renamed over it; at every other end the temporary file goes. The database is only
// read. `stop` is asked now and then; once it answers true the build ends as Stopped. Throws
// SqliteError when the engine or the file system fails.
VerseIndexBuild buildVerseIndex(const QString &databasePath, const std::function<bool()> &stop = {});

}  // namespace tobrenn
