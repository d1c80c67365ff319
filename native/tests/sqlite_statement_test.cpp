#include "core/sqlite/sqlite_statement.h"
#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_error.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace tobrenn {
namespace {

SqliteDatabase memoryDatabase() {
    using Flag = SqliteDatabase::OpenFlag;
    return SqliteDatabase::open(QStringLiteral(":memory:"), Flag::ReadWrite | Flag::Create);
}

// The JSON text the writer makes of every row of the query.
QByteArray writtenRows(const SqliteDatabase &database, const QString &query) {
    SqliteStatement statement(database, query);
    QByteArray json;
    EXPECT_TRUE(statement.appendJsonRows(json)) << "rows left after taking all of them";
    return json;
}

// The text the page got before the writer: row() objects written by Qt's JSON writer.
QByteArray qtWrittenRows(const SqliteDatabase &database, const QString &query) {
    SqliteStatement statement(database, query);
    QJsonArray rows;
    while (statement.step())
        rows.append(statement.row());
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Rows as Qt's strict parser reads them; text that is not valid JSON fails the test.
QJsonArray parsedRows(const QByteArray &json) {
    EXPECT_TRUE(json.isValidUtf8()) << json.toStdString();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " in " << json.toStdString();
    return document.array();
}

TEST(SqliteStatement, bindsEachQtValueAsTheMatchingSqliteType) {
    const SqliteDatabase database = memoryDatabase();
    struct Case {
        QVariant value;
        const char *type;
        const char *literal;  // as quote() writes it
    };
    const Case cases[] = {
        {QVariant(), "null", "NULL"},
        {QVariant::fromValue(nullptr), "null", "NULL"},
        {true, "integer", "1"},
        {7, "integer", "7"},
        {Q_INT64_C(9007199254740993), "integer", "9007199254740993"},
        {2.5, "real", "2.5"},
        {QString(), "text", "''"},  // a null string is still text
        {QStringLiteral("é"), "text", "'é'"},
        {QByteArray(), "blob", "X''"},  // empty bytes are not NULL
        {QByteArray("\x00\xff", 2), "blob", "X'00FF'"},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.literal);
        SqliteStatement statement(database, QStringLiteral("SELECT typeof(?1), quote(?1)"));
        statement.bind(1, entry.value);
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(statement.value(0), QJsonValue(entry.type));
        EXPECT_EQ(statement.value(1), QJsonValue(QString::fromUtf8(entry.literal)));
    }

    SqliteStatement statement(database, QStringLiteral("SELECT ?1"));
    try {
        statement.bind(1, QDate(2025, 1, 6));
        ADD_FAILURE() << "a date was bound";
    } catch (const SqliteError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("the value at position 1 is of type QDate, which cannot be bound"));
    }
}

TEST(SqliteStatement, runsAgainWithNewValues) {
    const SqliteDatabase database = memoryDatabase();
    SqliteStatement(database, QStringLiteral("CREATE TABLE t (x INTEGER)")).run();
    SqliteStatement insert(database, QStringLiteral("INSERT INTO t VALUES (?1)"));
    for (const int x : {1, 2, 4}) {
        insert.bind(1, x);
        insert.run();
    }
    EXPECT_EQ(
        parsedRows(writtenRows(database, QStringLiteral("SELECT count(*) AS n, sum(x) AS total FROM t"))),
        (QJsonArray{QJsonObject{{"n", 3}, {"total", 7}}}));
}

// The page must read what it read before: the text equals, byte for byte, what Qt's writer made
// of row(), which reads text the way QString::fromUtf8 does.
TEST(SqliteStatement, writesEachValueAsQtWroteTheRowObject) {
    const SqliteDatabase database = memoryDatabase();
    const auto utf8 = [](const char *hex) { return QString::fromUtf8(QByteArray::fromHex(hex)); };
    const struct {
        const char *expression;
        QJsonValue expected;
    } cases[] = {
        {"0", 0},
        {"-42", -42},
        {"9007199254740993", Q_INT64_C(9007199254740993)},  // no double holds it
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775807 - 1", std::numeric_limits<qint64>::min()},
        {"2.5", 2.5},
        {"-0.1", -0.1},
        {"0.1 + 0.2", 0.1 + 0.2},  // every digit of the shortest text that reads back
        {"2.0", 2.0},
        {"1e300", 1e300},
        {"4.9e-324", 4.9e-324},
        {"1e999", QJsonValue::Null},  // infinity has no JSON number
        {"-1e999", QJsonValue::Null},
        {"NULL", QJsonValue::Null},
        {"''", ""},
        {"'verse'", "verse"},
        {"'say \"amen\" \\ then'", "say \"amen\" \\ then"},
        {"char(0, 1, 8, 9, 10, 12, 13, 31, 127)", QString::fromUtf16(u"\0\x01\b\t\n\f\r\x1f\x7f", 9)},
        {"'é ✝ 😀'", "é ✝ 😀"},
        {"char(8232, 65279)", QString::fromUtf16(u"\u2028\ufeff")},
        {"CAST(x'efbbbf61' AS TEXT)", "a"},  // QString::fromUtf8 drops a leading byte-order mark
        {"CAST(x'ff' AS TEXT)", utf8("ff")},
        {"CAST(x'61c3' AS TEXT)", utf8("61c3")},          // cut short
        {"CAST(x'c0af' AS TEXT)", utf8("c0af")},          // overlong
        {"CAST(x'eda080' AS TEXT)", utf8("eda080")},      // a surrogate
        {"CAST(x'f4908080' AS TEXT)", utf8("f4908080")},  // beyond U+10FFFF
        {"CAST(x'61ff62c3' AS TEXT)", utf8("61ff62c3")},
        {"x''", ""},
        {"x'00ff10'", QString::fromLatin1(QByteArray("\x00\xff\x10", 3).toBase64())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        const QString query = QStringLiteral("SELECT %1 AS v").arg(c.expression);
        const QByteArray json = writtenRows(database, query);
        EXPECT_EQ(json, qtWrittenRows(database, query));
        const QJsonArray rows = parsedRows(json);
        ASSERT_EQ(rows.size(), 1);
        const QJsonValue value = rows.first()[QLatin1String("v")];
        EXPECT_EQ(value, c.expected);
        // Equal doubles could still hide a whole number that lost its last digits.
        EXPECT_EQ(value.toInteger(-1), c.expected.toInteger(-1));
    }
}

// Columns in the order Qt sorts keys, so that the texts compare byte for byte.
TEST(SqliteStatement, keysRowsByColumnNamesWrittenAsJsonAndTheLastOfARepeatedNameWins) {
    const SqliteDatabase database = memoryDatabase();
    const QString query = QStringLiteral(
        "SELECT 1 AS \"\", 2 AS \"a\"\"b\", 3 AS \"back\\slash\", 4 AS \"line\nbreak\", "
        "5 AS twice, 6 AS twice, 7 AS \"é ✝\"");
    const QByteArray json = writtenRows(database, query);
    EXPECT_EQ(json, qtWrittenRows(database, query));
    EXPECT_EQ(parsedRows(json),
              (QJsonArray{QJsonObject{
                  {"", 1}, {"a\"b", 2}, {"back\\slash", 3}, {"line\nbreak", 4}, {"twice", 6}, {"é ✝", 7}}}));
}

// Every connection, the tools' too: the two-argument fts3_tokenizer once let SQL set a pointer the
// engine jumps to, and a "file:" name reaches options (vfs, mode=rwc) past the caller's checks.
TEST(SqliteDatabase, opensPlainFileNamesWithTheRiskyEngineSwitchesOff) {
    const SqliteDatabase database = memoryDatabase();
    try {
        SqliteStatement(database, QStringLiteral("SELECT fts3_tokenizer('evil', x'4141414141414141')")).run();
        ADD_FAILURE() << "a tokenizer pointer was taken";
    } catch (const SqliteError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("fts3tokenize disabled"));
    }
    SqliteStatement leak(database, QStringLiteral("SELECT fts3_tokenizer('simple') AS address"));
    ASSERT_TRUE(leak.step());
    EXPECT_TRUE(leak.value(0).isNull()) << "a code address leaked";

    const QString uri = QStringLiteral("file:%1/created-by-uri.db?mode=rwc").arg(QDir::tempPath());
    using Flag = SqliteDatabase::OpenFlag;
    EXPECT_THROW(SqliteDatabase::open(uri, Flag::ReadWrite | Flag::Create), SqliteError);
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + QStringLiteral("/created-by-uri.db")));
}

// A read-only open of a file in WAL mode made its -wal and -shm beside it, which a download checked
// before its rename then left behind.
TEST(SqliteDatabase, anImmutableOpenMakesNoOtherFileAndKeepsEveryCharacterOfTheName) {
    QTemporaryDir folder;
    using Flag = SqliteDatabase::OpenFlag;
    for (const QString &name :
         {QStringLiteral("plain.db"), QStringLiteral("what?vfs=unix-none&mode=rwc#x.db"),
          QStringLiteral("100%25 é.db")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.filePath(name);
        {
            const SqliteDatabase writer = SqliteDatabase::open(path, Flag::ReadWrite | Flag::Create);
            SqliteStatement(writer, QStringLiteral("PRAGMA journal_mode = WAL")).run();
            SqliteStatement(writer, QStringLiteral("CREATE TABLE t (x)")).run();
            SqliteStatement(writer, QStringLiteral("INSERT INTO t VALUES (7)")).run();
        }
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);

        const SqliteDatabase reader = SqliteDatabase::open(path, Flag::Immutable);
        SqliteStatement read(reader, QStringLiteral("SELECT x FROM t"));
        ASSERT_TRUE(read.step());
        EXPECT_EQ(read.value(0), QJsonValue(7));
        EXPECT_THROW(SqliteStatement(reader, QStringLiteral("INSERT INTO t VALUES (8)")).run(), SqliteError);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    }
    EXPECT_THROW(SqliteDatabase::open(folder.filePath(QStringLiteral("missing.db")), Flag::Immutable),
                 SqliteError);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing.db"))));
}

}  // namespace
}  // namespace tobrenn
