#include "verse_index.h"

#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_error.h"
#include "core/sqlite/sqlite_statement.h"
#include "core/sqlite/staged_database.h"

#include <QFile>
#include <QtEndian>

namespace tobrenn {
namespace {

// Bumped when the index's layout changes: an index of another format is rebuilt.
constexpr qint64 kIndexFormat = 1;

constexpr qsizetype kHeaderBytes = 100;
constexpr QByteArrayView kHeaderMagic("SQLite format 3\0", 16);
constexpr char kWalVersion = 2;

// Contentless (the verses stay in their database) and without positions: the index only has to
// tell which verses hold every trigram of a term, and the term's own comparison decides. That
// keeps it under the size of the database it indexes. Case is kept, so that the query can fold
// exactly what LIKE folds, ASCII letters only: "ÉTÉ" then never finds the many "été".
const QString kCreateTrigrams = QStringLiteral(
    "CREATE VIRTUAL TABLE trigrams USING fts5(title, content, content='', columnsize=0, detail=none, "
    "tokenize='trigram case_sensitive 1')");
const QString kCreateBuiltFrom = QStringLiteral(
    "CREATE TABLE built_from (format INTEGER, device INTEGER, file INTEGER, size INTEGER, "
    "modified_ns INTEGER, change_counter INTEGER)");

// The bits of an unsigned number in the signed integer SQLite keeps.
qint64 storable(quint64 value) {
    return static_cast<qint64>(value);
}

// A real table (not a view or a virtual table, which could compute rows without end) named verses.
bool hasVersesTable(const SqliteDatabase &database) {
    SqliteStatement found(database, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                                                   "name = 'verses' AND rootpage > 0"));
    return found.step();
}

// The stamp recorded in an index file, read on a connection of its own.
std::optional<DatabaseStamp> builtFromFile(const QString &indexPath) {
    if (!QFile::exists(indexPath))
        return std::nullopt;
    try {
        using Flag = SqliteDatabase::OpenFlag;
        SqliteDatabase connection =
            SqliteDatabase::open(QStringLiteral(":memory:"), Flag::ReadOnly | Flag::NoMutex);
        connection.distrustSchema();
        attachVerseIndex(connection, indexPath);
        return verseIndexBuiltFrom(connection);
    } catch (const SqliteError &) {
        return std::nullopt;
    }
}

enum class Copied { All, NotIndexable, Stopped };

// Every verse's title and content, as stored, under its id. The ids must be unique integers: they
// become the index's rowids, by which the search finds the verse again.
Copied copyVerses(const SqliteDatabase &source, StagedDatabase &index, const std::function<bool()> &stop) {
    SqliteStatement verses(source, QStringLiteral("SELECT id, title, content FROM verses ORDER BY id"));
    SqliteStatement insert(index.connection(),
                           QStringLiteral("INSERT INTO trigrams (rowid, title, content) VALUES (?, ?, ?)"));
    std::optional<qint64> previous;
    for (qint64 count = 0; verses.step(); ++count) {
        if (count % 1024 == 0 && stop())
            return Copied::Stopped;
        const std::optional<qint64> id = verses.integer(0);
        if (!id || (previous && *id <= *previous))
            return Copied::NotIndexable;
        previous = id;
        insert.bind(1, *id);
        insert.bindColumn(2, verses, 1);
        insert.bindColumn(3, verses, 2);
        insert.run();
    }
    return Copied::All;
}

void recordBuiltFrom(StagedDatabase &index, const DatabaseStamp &stamp) {
    SqliteStatement record(index.connection(),
                           QStringLiteral("INSERT INTO built_from VALUES (?, ?, ?, ?, ?, ?)"));
    record.bind(1, kIndexFormat);
    record.bind(2, storable(stamp.file.device));
    record.bind(3, storable(stamp.file.file));
    record.bind(4, stamp.file.size);
    record.bind(5, stamp.file.modifiedNs);
    record.bind(6, qint64{stamp.changeCounter});
    record.run();
}

}  // namespace

QString verseIndexPath(const QString &databasePath) {
    return databasePath + QStringLiteral(".verse-index");
}

std::optional<DatabaseStamp> databaseStampOf(const QString &path) {
    const std::optional<FileStamp> before = fileStampOf(path);
    if (!before)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(kHeaderBytes);
    file.close();
    // The header read must be the stamped file's: not one renamed over it meanwhile.
    if (header.size() < kHeaderBytes || !header.startsWith(kHeaderMagic) || fileStampOf(path) != before)
        return std::nullopt;
    if (header[18] == kWalVersion || header[19] == kWalVersion)
        return std::nullopt;
    return DatabaseStamp{*before, qFromBigEndian<quint32>(header.constData() + 24)};
}

void attachVerseIndex(const SqliteDatabase &connection, const QString &indexPath) {
    SqliteStatement attach(connection,
                           QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(kVerseIndexSchema)));
    attach.bind(1, indexPath);
    attach.run();
}

std::optional<DatabaseStamp> verseIndexBuiltFrom(const SqliteDatabase &connection) {
    try {
        SqliteStatement read(connection,
                             QStringLiteral("SELECT format, device, file, size, modified_ns, change_counter "
                                            "FROM %1.built_from")
                                 .arg(QLatin1String(kVerseIndexSchema)));
        if (!read.step())
            return std::nullopt;
        const auto number = [&read](int column) { return read.integer(column).value_or(-1); };
        DatabaseStamp stamp{
            .file = {.device = static_cast<quint64>(number(1)),
                     .file = static_cast<quint64>(number(2)),
                     .size = number(3),
                     .modifiedNs = number(4)},
            .changeCounter = static_cast<quint32>(number(5)),
        };
        if (number(0) != kIndexFormat || read.step())
            return std::nullopt;
        return stamp;
    } catch (const SqliteError &) {
        return std::nullopt;
    }
}

VerseIndexBuild buildVerseIndex(const QString &databasePath, const std::function<bool()> &stop) {
    const std::function<bool()> stopped = [&stop] { return stop && stop(); };
    const std::optional<DatabaseStamp> stamp = databaseStampOf(databasePath);
    if (!stamp)
        return VerseIndexBuild::NotIndexable;
    const QString indexPath = verseIndexPath(databasePath);
    if (builtFromFile(indexPath) == stamp)
        return VerseIndexBuild::AlreadyFresh;

    using Flag = SqliteDatabase::OpenFlag;
    SqliteDatabase source = SqliteDatabase::open(databasePath, Flag::ReadOnly | Flag::NoMutex);
    source.distrustSchema();
    if (!hasVersesTable(source))
        return VerseIndexBuild::NotIndexable;

    StagedDatabase index(indexPath);
    index.connection().stopWhen(stopped);
    try {
        index.run(kCreateBuiltFrom);
        index.run(kCreateTrigrams);
        switch (copyVerses(source, index, stopped)) {
            case Copied::NotIndexable:
                return VerseIndexBuild::NotIndexable;
            case Copied::Stopped:
                return VerseIndexBuild::Stopped;
            case Copied::All:
                break;
        }
        // One segment: a search then reads one list per trigram.
        index.run(QStringLiteral("INSERT INTO trigrams (trigrams) VALUES ('optimize')"));
        recordBuiltFrom(index, *stamp);
    } catch (const SqliteError &) {
        if (stopped())
            return VerseIndexBuild::Stopped;
        throw;
    }
    // Asked once every row was read: a database renamed over or written meanwhile makes this index
    // one of an older file.
    if (databaseStampOf(databasePath) != stamp)
        return VerseIndexBuild::DatabaseChanged;
    index.finish();
    return VerseIndexBuild::Built;
}

}  // namespace tobrenn
