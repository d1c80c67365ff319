#include "shell/facilities/sql_facility.h"
#include "support/command_call.h"
#include "support/sqlite_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <filesystem>

namespace tobrenn {
namespace {

class SqlFacilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::createDatabase(
            path, {QStringLiteral("CREATE TABLE verses (number INTEGER, content TEXT)"),
                   QStringLiteral("INSERT INTO verses VALUES (1, 'first'), (2, 'second')")});
    }

    test::CallResult run(const char *command, const QJsonObject &args) {
        return test::call(test::commandNamed(commands, QString::fromLatin1(command)), args);
    }

    // Rows of a select that is expected to succeed.
    QJsonArray select(const QString &query, const QJsonArray &values = {}) {
        const test::CallResult result =
            run("select", {{"db", db}, {"query", query}, {"values", values}});
        EXPECT_TRUE(result.ok) << result.error().toStdString();
        return result.value.toArray();
    }

    // One column of the first row.
    QJsonValue selectValue(const QString &query, const char *column,
                           const QJsonArray &values = {}) {
        const QJsonArray rows = select(query, values);
        return rows.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                              : rows.first().toObject().value(QLatin1String(column));
    }

    void loadDatabase() {
        const test::CallResult loaded = run("load", {{"db", db}});
        ASSERT_TRUE(loaded.ok) << loaded.error().toStdString();
        ASSERT_EQ(loaded.value, QJsonValue(db));
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("content.db"));
    const QString db = QStringLiteral("sqlite:") + path;
    SqlFacility facility;
    const QList<Command> commands = facility.commands();
};

TEST_F(SqlFacilityTest, rowsKeepTheEngineTypesUnderTheirColumnNames) {
    loadDatabase();
    const QJsonArray rows = select(QStringLiteral(
        "SELECT 42 AS whole, 2.5 AS real, 'verse' AS text, NULL AS absent, x'00ff10' AS bytes, "
        "9007199254740993 AS beyondDouble"));
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    EXPECT_EQ(row.keys(),
              (QStringList{"absent", "beyondDouble", "bytes", "real", "text", "whole"}));
    EXPECT_EQ(row["whole"].toVariant().typeId(), QMetaType::LongLong);
    EXPECT_EQ(row["whole"].toInteger(), 42);
    EXPECT_EQ(row["real"].toVariant().typeId(), QMetaType::Double);
    EXPECT_EQ(row["real"].toDouble(), 2.5);
    EXPECT_EQ(row["text"], QJsonValue("verse"));
    EXPECT_TRUE(row["absent"].isNull());
    EXPECT_EQ(row["bytes"],
              QJsonValue(QString::fromLatin1(QByteArray("\x00\xff\x10", 3).toBase64())));
    EXPECT_EQ(row["beyondDouble"].toInteger(), Q_INT64_C(9007199254740993));
}

TEST_F(SqlFacilityTest, bindsEachJsonValueAsTheMatchingSqliteType) {
    loadDatabase();
    struct Case {
        QJsonValue value;
        const char *type;
        QJsonValue stored;
    };
    const Case cases[] = {
        {QJsonValue::Null, "null", QJsonValue::Null},
        {true, "integer", 1},
        {false, "integer", 0},
        {7, "integer", 7},
        {QJsonValue(7.0), "integer", 7},
        {Q_INT64_C(9007199254740993), "integer", Q_INT64_C(9007199254740993)},
        {2.5, "real", 2.5},
        {1e300, "real", 1e300},
        {"", "text", ""},  // empty text is not NULL
        {"Verset é ✝", "text", "Verset é ✝"},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.type);
        const QJsonArray rows =
            select(QStringLiteral("SELECT typeof(?1) AS type, ?1 AS stored"), {entry.value});
        ASSERT_EQ(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        EXPECT_EQ(row["type"], QJsonValue(entry.type));
        EXPECT_EQ(row["stored"], entry.stored);
        // Equal doubles could still hide a whole number that lost its last digits.
        EXPECT_EQ(row["stored"].toInteger(-1), entry.stored.toInteger(-1));
    }
    EXPECT_EQ(selectValue(QStringLiteral("SELECT ?2 || ?1 AS joined"), "joined", {"a", "b"}),
              QJsonValue("ba"));
    EXPECT_EQ(
        selectValue(QStringLiteral("SELECT content FROM verses WHERE number = ?"), "content", {2}),
        QJsonValue("second"));
    EXPECT_EQ(selectValue(QStringLiteral("SELECT count(*) AS n FROM verses"), "n"), QJsonValue(2));
}

TEST_F(SqlFacilityTest, refusesValuesThatCannotBeBound) {
    loadDatabase();
    const auto refuse = [&](const QJsonArray &values, const char *expected) {
        const test::CallResult result =
            run("select", {{"db", db}, {"query", "SELECT ?1, ?2"}, {"values", values}});
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error().contains(QLatin1String(expected)))
            << result.error().toStdString();
    };
    refuse({1, QJsonArray{2}}, "position 2 is an array");
    refuse({QJsonObject{{"a", 1}}, 2}, "position 1 is an object");
    refuse({1}, "takes 2 values but 1 were given");
    refuse({1, 2, 3}, "takes 2 values but 3 were given");
}

TEST_F(SqlFacilityTest, refusesATextHoldingMoreThanOneStatementWithoutRunningAny) {
    loadDatabase();
    for (const char *query : {"DELETE FROM verses; SELECT 1", "DELETE FROM verses; nonsense"}) {
        const test::CallResult result = run("execute", {{"db", db}, {"query", query}});
        EXPECT_FALSE(result.ok) << query;
        EXPECT_TRUE(result.error().contains(QLatin1String("more than one SQL statement")))
            << result.error().toStdString();
    }
    EXPECT_EQ(selectValue(QStringLiteral("SELECT count(*) AS n FROM verses"), "n"), QJsonValue(2));
    // A closing semicolon or comment is still one statement.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT 1 AS one; -- done\n"), "one"), QJsonValue(1));
    EXPECT_FALSE(run("select", {{"db", db}, {"query", " -- nothing\n"}}).ok);
}

TEST_F(SqlFacilityTest, executeReportsChangedRowsAndTheLastInsertedId) {
    loadDatabase();
    const test::CallResult inserted =
        run("execute", {{"db", db},
                        {"query", "INSERT INTO verses VALUES (?1, ?2)"},
                        {"values", QJsonArray{3, "third"}}});
    ASSERT_TRUE(inserted.ok) << inserted.error().toStdString();
    EXPECT_EQ(inserted.value.toObject(), (QJsonObject{{"rowsAffected", 1}, {"lastInsertId", 3}}));

    const test::CallResult updated =
        run("execute",
            {{"db", db}, {"query", "UPDATE verses SET content = upper(content) WHERE number < 3"}});
    ASSERT_TRUE(updated.ok) << updated.error().toStdString();
    EXPECT_EQ(updated.value["rowsAffected"], QJsonValue(2));
}

TEST_F(SqlFacilityTest, loadRefusesMissingFilesAndRelativePathsWithoutCreatingAnything) {
    const QString missing = dir.filePath(QStringLiteral("absent.db"));
    const test::CallResult result = run("load", {{"db", "sqlite:" + missing}});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error().contains(missing)) << result.error().toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    for (const char *name : {"sqlite:content.db", "sqlite::memory:", "sqlite:", "file:/tmp/x.db"}) {
        const test::CallResult refused = run("load", {{"db", name}});
        EXPECT_FALSE(refused.ok) << name;
        EXPECT_TRUE(refused.error().contains(QLatin1String("sqlite:<absolute path>")))
            << refused.error().toStdString();
    }
    EXPECT_FALSE(run("select", {{"db", "sqlite:" + missing}, {"query", "SELECT 1"}}).ok);
}

TEST_F(SqlFacilityTest, servesOnlyLoadedDatabasesUntilClosed) {
    const test::CallResult early = run("select", {{"db", db}, {"query", "SELECT 1"}});
    EXPECT_EQ(early.error(), QStringLiteral("database %1 is not loaded").arg(db));

    loadDatabase();
    loadDatabase();  // again is fine
    EXPECT_EQ(run("close", {{"db", db}}).value, QJsonValue(true));
    EXPECT_EQ(run("close", {{"db", db}}).value, QJsonValue(false));
    EXPECT_EQ(run("select", {{"db", db}, {"query", "SELECT 1"}}).error(),
              QStringLiteral("database %1 is not loaded").arg(db));

    loadDatabase();
    EXPECT_EQ(run("close", {}).value, QJsonValue(true));
    EXPECT_EQ(run("close", {}).value, QJsonValue(false));
}

TEST_F(SqlFacilityTest, aFileRenamedOverTheLoadedOneIsServedFresh) {
    loadDatabase();
    EXPECT_EQ(selectValue(QStringLiteral("SELECT content FROM verses WHERE number = 1"), "content"),
              QJsonValue("first"));

    const QString replacement = dir.filePath(QStringLiteral("download.tmp"));
    test::createDatabase(replacement,
                         {QStringLiteral("CREATE TABLE verses (number INTEGER, content TEXT)"),
                          QStringLiteral("INSERT INTO verses VALUES (1, 'updated')")});
    std::filesystem::rename(replacement.toStdString(), path.toStdString());

    EXPECT_EQ(selectValue(QStringLiteral("SELECT content FROM verses WHERE number = 1"), "content"),
              QJsonValue("updated"));
}

TEST_F(SqlFacilityTest, aDeletedFileIsNotServedNorRecreatedUntilItIsBack) {
    loadDatabase();
    ASSERT_TRUE(QFile::remove(path));

    const test::CallResult gone =
        run("select", {{"db", db}, {"query", "SELECT count(*) AS n FROM verses"}});
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.error(), QStringLiteral("database file %1 does not exist").arg(path));
    EXPECT_FALSE(QFile::exists(path));

    test::createDatabase(path,
                         {QStringLiteral("CREATE TABLE verses (number INTEGER, content TEXT)")});
    EXPECT_EQ(selectValue(QStringLiteral("SELECT count(*) AS n FROM verses"), "n"), QJsonValue(0));
}

}  // namespace
}  // namespace tobrenn
