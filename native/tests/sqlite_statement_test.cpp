#include "core/sqlite/sqlite_database.h"
#include "core/sqlite/sqlite_error.h"
#include "core/sqlite/sqlite_statement.h"

#include <QDate>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

SqliteDatabase memoryDatabase() {
    using Flag = SqliteDatabase::OpenFlag;
    return SqliteDatabase::open(QStringLiteral(":memory:"), Flag::ReadWrite | Flag::Create);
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
    SqliteStatement sum(database, QStringLiteral("SELECT count(*) AS n, sum(x) AS total FROM t"));
    EXPECT_EQ(sum.rows(), (QJsonArray{QJsonObject{{"n", 3}, {"total", 7}}}));
}

}  // namespace
}  // namespace tobrenn
