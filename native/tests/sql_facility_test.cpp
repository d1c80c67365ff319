/*
 * Drives the SQL commands by name, as a page would, against small SQLite files in a temporary
 * folder. The fixture creates one database with two verses and offers helpers that send load,
 * select and stream calls and wait for each answer. A database must be loaded before it is
 * queried, and a stream opened before it is read, so most tests start with loadDatabase(). Tests
 * of time and size bounds build a second facility with tighter options. The last ones call
 * handlers without waiting, to check order, threads and destruction with calls still queued.
 */
#include "shell/facilities/sql_facility.h"
#include "support/command_call.h"
#include "support/path_scopes.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <gtest/gtest.h>

#include <filesystem>

namespace tobrenn {
namespace {

class SqlFacilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Two rows, the count that several tests read again to show that a refused statement
        // changed nothing.
        test::createDatabase(path, {QStringLiteral("CREATE TABLE verses (number INTEGER, content TEXT)"),
                                    QStringLiteral("INSERT INTO verses VALUES (1, 'first'), (2, 'second')")});
    }

    test::CallResult run(const char *command, const QJsonObject &args) {
        return runOn(commands, command, args);
    }

    // Takes the command list as an argument, so tests that build their own facility can use it as
    // well.
    static test::CallResult runOn(const QList<Command> &own, const char *command, const QJsonObject &args) {
        return test::call(test::commandNamed(own, QString::fromLatin1(command)), args);
    }

    // Rows of a select that is expected to succeed.
    QJsonArray select(const QString &query, const QJsonArray &values = {}) {
        // Tests that expect an error call run() instead, since a failure is reported here as a
        // test failure.
        const test::CallResult result = run("select", {{"db", db}, {"query", query}, {"values", values}});
        EXPECT_TRUE(result.ok) << result.error().toStdString();
        return result.value.toArray();
    }

    // One column of the first row.
    QJsonValue selectValue(const QString &query, const char *column, const QJsonArray &values = {}) {
        const QJsonArray rows = select(query, values);
        // Undefined differs from JSON null, so a missing row cannot pass for a column that holds
        // NULL.
        return rows.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                              : rows.first().toObject().value(QLatin1String(column));
    }

    // Returns nothing because the fatal assertions need a void function.
    void loadDatabase() {
        const test::CallResult loaded = run("load", {{"db", db}});
        ASSERT_TRUE(loaded.ok) << loaded.error().toStdString();
        // The answer repeats the name under which the later calls must ask for the database.
        ASSERT_EQ(loaded.value, QJsonValue(db));
    }

    test::CallResult openStream(const QString &stream, const QString &query, const QJsonArray &values = {}) {
        return run("stream_open", {{"db", db}, {"query", query}, {"values", values}, {"stream", stream}});
    }

    // The default of ten exceeds the seven rows of kSevenRows, so one call reads that query to its
    // end.
    test::CallResult next(const QString &stream, int rows = 10) {
        return run("stream_next", {{"stream", stream}, {"rows", rows}});
    }

    QString notOpen(const QString &stream) const {
        return QStringLiteral("stream %1 is not open").arg(stream);
    }

    // Built from top to bottom: the scope needs the folder and the commands come from the
    // facility. Destruction runs the other way, so the facility is gone before its folder is
    // removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("content.db"));
    const QString db = QStringLiteral("sqlite:") + path;
    SqlFacility facility{test::scopeOver(dir.path())};
    const QList<Command> commands = facility.commands();
};

TEST_F(SqlFacilityTest, rowsKeepTheEngineTypesUnderTheirColumnNames) {
    loadDatabase();
    // The last number is 2^53 + 1, the first whole number that a double cannot hold. Passing
    // through a double would turn it into 9007199254740992.
    const QJsonArray rows = select(QStringLiteral(
        "SELECT 42 AS whole, 2.5 AS real, 'verse' AS text, NULL AS absent, x'00ff10' AS bytes, "
        "9007199254740993 AS beyondDouble"));
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    // QJsonObject sorts its keys, so this list is alphabetical and not in the order of the query.
    EXPECT_EQ(row.keys(), (QStringList{"absent", "beyondDouble", "bytes", "real", "text", "whole"}));
    // The type is checked beside the value, because 42 read as a double would compare equal.
    EXPECT_EQ(row["whole"].toVariant().typeId(), QMetaType::LongLong);
    EXPECT_EQ(row["whole"].toInteger(), 42);
    EXPECT_EQ(row["real"].toVariant().typeId(), QMetaType::Double);
    EXPECT_EQ(row["real"].toDouble(), 2.5);
    EXPECT_EQ(row["text"], QJsonValue("verse"));
    EXPECT_TRUE(row["absent"].isNull());
    // Bytes travel as base64: 00 ff 10 becomes "AP8Q". The length is passed explicitly because the
    // first byte is zero and would end the string.
    EXPECT_EQ(row["bytes"], QJsonValue(QString::fromLatin1(QByteArray("\x00\xff\x10", 3).toBase64())));
    EXPECT_EQ(row["beyondDouble"].toInteger(), Q_INT64_C(9007199254740993));
}

TEST_F(SqlFacilityTest, bindsEachJsonValueAsTheMatchingSqliteType) {
    loadDatabase();
    // The JSON value sent, the type SQLite must see, and the JSON value that must come back.
    struct Case {
        QJsonValue value;
        const char *type;
        QJsonValue stored;
    };
    // SQLite has no boolean type, so true and false come back as 1 and 0. A double without a
    // fraction, 7.0, binds as an integer, while 1e300 lies far outside the 64-bit range and stays
    // real.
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
        // One bound value fills both uses of ?1, so the type and the stored value describe the
        // same binding.
        const QJsonArray rows =
            select(QStringLiteral("SELECT typeof(?1) AS type, ?1 AS stored"), {entry.value});
        ASSERT_EQ(rows.size(), 1);
        const QJsonObject row = rows.first().toObject();
        EXPECT_EQ(row["type"], QJsonValue(entry.type));
        EXPECT_EQ(row["stored"], entry.stored);
        // Equal doubles could still hide a whole number that lost its last digits.
        EXPECT_EQ(row["stored"].toInteger(-1), entry.stored.toInteger(-1));
    }
    // Values go by parameter number and not by order of appearance: "a" is ?1 and "b" is ?2, which
    // joins to "ba".
    EXPECT_EQ(selectValue(QStringLiteral("SELECT ?2 || ?1 AS joined"), "joined", {"a", "b"}),
              QJsonValue("ba"));
    EXPECT_EQ(selectValue(QStringLiteral("SELECT content FROM verses WHERE number = ?"), "content", {2}),
              QJsonValue("second"));
    EXPECT_EQ(selectValue(QStringLiteral("SELECT count(*) AS n FROM verses"), "n"), QJsonValue(2));
}

TEST_F(SqlFacilityTest, refusesValuesThatCannotBeBound) {
    loadDatabase();
    // The query takes exactly two values, so each list is wrong in one way only.
    const auto refuse = [&](const QJsonArray &values, const char *expected) {
        const test::CallResult result =
            run("select", {{"db", db}, {"query", "SELECT ?1, ?2"}, {"values", values}});
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error().contains(QLatin1String(expected))) << result.error().toStdString();
    };
    // Positions in the message count from one, like SQLite's own parameters.
    refuse({1, QJsonArray{2}}, "position 2 is an array");
    refuse({QJsonObject{{"a", 1}}, 2}, "position 1 is an object");
    // SQLite would read an unbound parameter as NULL, so a short list has to be refused
    // explicitly.
    refuse({1}, "takes 2 values but 1 were given");
    refuse({1, 2, 3}, "takes 2 values but 3 were given");
}

TEST_F(SqlFacilityTest, refusesATextHoldingMoreThanOneStatementWithoutRunningAny) {
    loadDatabase();
    // Each text begins with a DELETE that would succeed alone. The second goes on with invalid
    // SQL, and still the complaint must be about the number of statements.
    for (const char *query : {"DELETE FROM verses; SELECT 1", "DELETE FROM verses; nonsense"}) {
        const test::CallResult result = run("execute", {{"db", db}, {"query", query}});
        EXPECT_FALSE(result.ok) << query;
        EXPECT_TRUE(result.error().contains(QLatin1String("more than one SQL statement")))
            << result.error().toStdString();
    }
    // Both verses are still there, so the leading DELETE was not run before the rest was looked
    // at.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT count(*) AS n FROM verses"), "n"), QJsonValue(2));
    // A closing semicolon or comment is still one statement.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT 1 AS one; -- done\n"), "one"), QJsonValue(1));
    // The opposite case: a text with no statement in it fails as well.
    EXPECT_FALSE(run("select", {{"db", db}, {"query", " -- nothing\n"}}).ok);
}

TEST_F(SqlFacilityTest, executeReportsChangedRowsAndTheLastInsertedId) {
    loadDatabase();
    // The table declares no integer primary key, so lastInsertId is SQLite's own row id. It is 3
    // because two rows came before, not because 3 was bound as the number.
    const test::CallResult inserted = run(
        "execute",
        {{"db", db}, {"query", "INSERT INTO verses VALUES (?1, ?2)"}, {"values", QJsonArray{3, "third"}}});
    ASSERT_TRUE(inserted.ok) << inserted.error().toStdString();
    EXPECT_EQ(inserted.value.toObject(), (QJsonObject{{"rowsAffected", 1}, {"lastInsertId", 3}}));

    // The "values" argument is left out here: a statement without parameters does not need it.
    const test::CallResult updated = run(
        "execute", {{"db", db}, {"query", "UPDATE verses SET content = upper(content) WHERE number < 3"}});
    ASSERT_TRUE(updated.ok) << updated.error().toStdString();
    // Verses 1 and 2 match the condition; the third, inserted above, does not.
    EXPECT_EQ(updated.value["rowsAffected"], QJsonValue(2));
}

TEST_F(SqlFacilityTest, loadRefusesMissingFilesAndRelativePathsWithoutCreatingAnything) {
    const QString missing = dir.filePath(QStringLiteral("absent.db"));
    const test::CallResult result = run("load", {{"db", "sqlite:" + missing}});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error().contains(missing)) << result.error().toStdString();
    // SQLite can create a file when it opens one, so the test makes sure that a mistyped name
    // leaves nothing behind.
    EXPECT_FALSE(QFile::exists(missing));

    // Whatever follows "sqlite:" is taken as a plain path. SQLite's special names, such as
    // :memory: and file: addresses, therefore count as relative paths, and /etc/hosts is absolute
    // but outside the scope.
    const struct {
        const char *db;
        const char *refusal;
    } refusedNames[] = {
        {"sqlite:content.db", "path must be absolute"},
        {"sqlite::memory:", "path must be absolute"},
        {"sqlite:", "path must be absolute"},
        {"sqlite:file:/tmp/x.db?vfs=unix-none", "path must be absolute"},
        {"file:/tmp/x.db", "sqlite:<absolute path>"},
        {"sqlite:/etc/hosts", "forbidden path"},
    };
    for (const auto &c : refusedNames) {
        const test::CallResult refused = run("load", {{"db", c.db}});
        EXPECT_FALSE(refused.ok) << c.db;
        EXPECT_TRUE(refused.error().contains(QLatin1String(c.refusal))) << refused.error().toStdString();
    }
    // A query does not load a database on its own, and here the file is missing too.
    EXPECT_FALSE(run("select", {{"db", "sqlite:" + missing}, {"query", "SELECT 1"}}).ok);
}

// A page once made the host jump to an address it chose (fts3_tokenizer), leaked a code address,
// wrote a copy of a database anywhere (VACUUM INTO) and wrote into other files (ATTACH).
TEST_F(SqlFacilityTest, refusesSqlThatReachesPastItsDatabase) {
    loadDatabase();
    // A real database inside the permitted folder, so an ATTACH that fails does so by rule and not
    // for want of a file.
    const QString other = dir.filePath(QStringLiteral("other.db"));
    test::createDatabase(other, {QStringLiteral("CREATE TABLE notes (text TEXT)")});
    // Both targets lie in the permitted folder as well, where a statement that ran could have
    // created them.
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
    // Most functions and statements appear in more than one form, literal and bound or through
    // another command, because a check of the text alone would miss a value that arrives by
    // binding.
    const struct {
        const char *command;
        QString query;
        QJsonArray values;
    } cases[] = {
        {"select", "SELECT hex(fts3_tokenizer('simple')) AS address", {}},
        {"select", "SELECT fts3_tokenizer('evil', x'4141414141414141')", {}},
        {"select", "SELECT hex(fts3_tokenizer(?1)) AS address", {"simple"}},
        {"select",
         "SELECT fts3_tokenizer(?1, ?2)",
         {"evil", "AAAAAAAA"}},  // bound: past the engine's own switch
        {"stream_open", "SELECT FTS3_TOKENIZER(?1, ?2)", {"evil", "AAAAAAAA"}},
        {"execute", "SELECT load_extension(?1)", {"/tmp/evil.so"}},
        {"execute", "ATTACH ?1 AS other", {other}},
        {"execute", QStringLiteral("ATTACH '%1' AS fresh").arg(fresh), {}},
        {"select", "DETACH main", {}},
        {"execute", "VACUUM INTO ?1", {copy}},
        {"execute", QStringLiteral("VACUUM INTO '%1'").arg(copy), {}},
        {"execute", "VACUUM", {}},
        {"execute", "PRAGMA hard_heap_limit = 1", {}},  // would starve every connection of the process
        {"execute", "PRAGMA temp_store_directory = '/tmp'", {}},
        {"execute", "PRAGMA writable_schema = ON", {}},
        {"select", "SELECT name FROM pragma_table_list", {}},
    };
    for (const auto &c : cases) {
        // One set of arguments serves the three commands; "stream" is there for stream_open.
        const test::CallResult result =
            run(c.command, {{"db", db}, {"query", c.query}, {"values", c.values}, {"stream", "s"}});
        EXPECT_FALSE(result.ok) << c.command << ": " << c.query.toStdString();
        EXPECT_TRUE(
            result.error().contains(QLatin1String("authoriz")))  // "not authorized", "authorization denied"
            << c.query.toStdString() << ": " << result.error().toStdString();
    }
    // Looks at the disk as well as the answers, since an error could also be reported after a file
    // was written.
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(fresh));
    // The connection still works after the refusals, with both verses in place.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT count(*) AS n FROM verses"), "n"), QJsonValue(2));
}

// A statement that never ends once held the SQL thread, and with it every later call, for good.
TEST_F(SqlFacilityTest, stopsAStatementThatRunsPastTheCallTimeAndServesTheNextCall) {
    // A separate facility with its own connections, so the database has to be loaded again through
    // it.
    SqlFacility limited(test::scopeOver(dir.path()), {.callTime = std::chrono::milliseconds(200)});
    const QList<Command> own = limited.commands();
    const auto call = [&own](const char *name, const QJsonObject &args) { return runOn(own, name, args); };
    ASSERT_TRUE(call("load", {{"db", db}}).ok);
    // The recursion has no end condition and count(*) gives its row only at the end, so this
    // statement would run without ever producing one.
    const QString endless = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n");
    const test::CallResult stopped = call("select", {{"db", db}, {"query", endless}});
    EXPECT_EQ(stopped.error(), QStringLiteral("the statement was stopped after running for 200 ms"));
    // Opening succeeds although no row will come, so the time limit has to act on stream_next as
    // well.
    ASSERT_TRUE(call("stream_open", {{"db", db}, {"query", endless}, {"stream", "s"}}).ok);
    EXPECT_FALSE(call("stream_next", {{"stream", "s"}, {"rows", 1}}).ok);
    // The same database answers a normal query right after two stopped statements.
    EXPECT_EQ(call("select", {{"db", db}, {"query", "SELECT count(*) AS n FROM verses"}}).value,
              (QJsonArray{QJsonObject{{"n", 2}}}));
}

// randomblob(1e9) in a row, or in many, once grew one answer past the memory.
TEST_F(SqlFacilityTest, refusesValuesAndAnswersPastTheirBound) {
    loadDatabase();
    // The message is SQLite's own: the value is refused by the engine before an answer is built
    // from it.
    const test::CallResult huge = run("select", {{"db", db}, {"query", "SELECT randomblob(1e9) AS b"}});
    EXPECT_EQ(huge.error(), QStringLiteral("string or blob too big"));

    // This bound covers the whole answer, where the case above concerns a single value.
    SqlFacility limited(test::scopeOver(dir.path()), {.answerBytes = 100'000});
    const QList<Command> own = limited.commands();
    const auto call = [&own](const char *name, const QJsonObject &args) { return runOn(own, name, args); };
    ASSERT_TRUE(call("load", {{"db", db}}).ok);
    // hex() writes two characters for each byte, so a row holds at least 200. A thousand rows make
    // over 200,000 and pass the bound of 100,000 although no single value is large.
    const QString rows = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
        "SELECT x, hex(zeroblob(100)) AS filler FROM n");
    EXPECT_TRUE(call("select", {{"db", db}, {"query", rows}})
                    .error()
                    .startsWith("the answer grew past 100000 bytes"));
    ASSERT_TRUE(call("stream_open", {{"db", db}, {"query", rows}, {"stream", "s"}}).ok);
    // A hundred rows come to something over 20,000 characters and fit. The bound is for each
    // answer and not for the stream as a whole.
    EXPECT_EQ(call("stream_next", {{"stream", "s"}, {"rows", 100}}).value["rows"].toArray().size(), 100);
    // 900 rows remain, at least 180,000 characters, so asking for them in one chunk is refused.
    EXPECT_FALSE(call("stream_next", {{"stream", "s"}, {"rows", 1000}}).ok);
}

#ifdef Q_OS_LINUX
// A page that loads file after file once used up the process's file descriptors.
TEST_F(SqlFacilityTest, keepsABoundedNumberOfDatabasesOpenAndReopensTheOthersWhenUsed) {
    // Each entry of this folder is an open descriptor of the process. Those unrelated to the
    // databases are in both counts and cancel out.
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    const qsizetype before = openFiles();
    QStringList loaded;
    // Each file stores its own number, so an answer served from the wrong connection would be
    // recognised below.
    for (int n = 0; n < 40; ++n) {
        const QString file = dir.filePath(QStringLiteral("db%1.db").arg(n));
        test::createDatabase(file, {QStringLiteral("CREATE TABLE t (n INTEGER)"),
                                    QStringLiteral("INSERT INTO t VALUES (%1)").arg(n)});
        loaded << QStringLiteral("sqlite:") + file;
        ASSERT_TRUE(run("load", {{"db", loaded.last()}}).ok);
    }
    // The bound leaves room for one descriptor for each open connection.
    EXPECT_LE(openFiles() - before, qsizetype(SqlFacility::kMaxOpenConnections));
    // The files loaded first are asked too. One whose connection was closed to make room must
    // still count as loaded and be opened again by the query.
    for (int n = 0; n < 40; ++n)
        EXPECT_EQ(run("select", {{"db", loaded[n]}, {"query", "SELECT n FROM t"}}).value,
                  (QJsonArray{QJsonObject{{"n", n}}}));
}
#endif

TEST_F(SqlFacilityTest, servesOnlyLoadedDatabasesUntilClosed) {
    // The file exists and lies in the permitted folder; it only has not been loaded yet.
    const test::CallResult early = run("select", {{"db", db}, {"query", "SELECT 1"}});
    EXPECT_EQ(early.error(), QStringLiteral("database %1 is not loaded").arg(db));

    loadDatabase();
    loadDatabase();  // again is fine
    // The answer tells whether there was something to close, so a second close is false and not an
    // error.
    EXPECT_EQ(run("close", {{"db", db}}).value, QJsonValue(true));
    EXPECT_EQ(run("close", {{"db", db}}).value, QJsonValue(false));
    EXPECT_EQ(run("select", {{"db", db}, {"query", "SELECT 1"}}).error(),
              QStringLiteral("database %1 is not loaded").arg(db));

    loadDatabase();
    // Without a name the call closes whatever is loaded, and its answer follows the same rule.
    EXPECT_EQ(run("close", {}).value, QJsonValue(true));
    EXPECT_EQ(run("close", {}).value, QJsonValue(false));
}

TEST_F(SqlFacilityTest, aFileRenamedOverTheLoadedOneIsServedFresh) {
    loadDatabase();
    // Reading first makes sure the old file is open before it is replaced.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT content FROM verses WHERE number = 1"), "content"),
              QJsonValue("first"));

    const QString replacement = dir.filePath(QStringLiteral("download.tmp"));
    test::createDatabase(replacement, {QStringLiteral("CREATE TABLE verses (number INTEGER, content TEXT)"),
                                       QStringLiteral("INSERT INTO verses VALUES (1, 'updated')")});
    // std::filesystem::rename replaces an existing target in one step, where QFile::rename would
    // refuse. A connection left open would still refer to the old file on Unix.
    std::filesystem::rename(replacement.toStdString(), path.toStdString());

    // No second load in between: the query itself has to notice that another file now bears the
    // name.
    EXPECT_EQ(selectValue(QStringLiteral("SELECT content FROM verses WHERE number = 1"), "content"),
              QJsonValue("updated"));
}

TEST_F(SqlFacilityTest, aDeletedFileIsNotServedNorRecreatedUntilItIsBack) {
    loadDatabase();
    // On Unix a removed file stays readable through a descriptor that is still open, so the old
    // connection alone would not notice.
    ASSERT_TRUE(QFile::remove(path));

    const test::CallResult gone = run("select", {{"db", db}, {"query", "SELECT count(*) AS n FROM verses"}});
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.error(), QStringLiteral("database file %1 does not exist").arg(path));
    // The refused query must not leave a new, empty database under the old name.
    EXPECT_FALSE(QFile::exists(path));

    // The new file has the table but no verses, so a count of 0 proves that it is the one being
    // read. The load from before still holds.
    test::createDatabase(path, {QStringLiteral("CREATE TABLE verses (number INTEGER, content TEXT)")});
    EXPECT_EQ(selectValue(QStringLiteral("SELECT count(*) AS n FROM verses"), "n"), QJsonValue(0));
}

// Seven numbered rows, made up by the query itself.
const QString kSevenRows = QStringLiteral(
    "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 7) "
    "SELECT x, 'verse ' || x AS text FROM n WHERE x <= ?");

TEST_F(SqlFacilityTest, streamChunksAddUpToTheWholeSelectAndTheLastOneSaysDone) {
    loadDatabase();
    // With seven rows by three, the chunks are 3, 3 and 1. A query without rows still gives one
    // chunk, empty and done, so a reader can always wait for done.
    const struct {
        int rows;  // of the query
        int perChunk;
        QList<int> chunkSizes;
    } cases[] = {
        {7, 1, {1, 1, 1, 1, 1, 1, 1}},
        {7, 3, {3, 3, 1}},
        {7, 7, {7}},  // the chunk that takes the last row already says done
        {7, 100, {7}},
        {0, 5, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows by " << c.perChunk);
        ASSERT_TRUE(openStream("s", kSevenRows, {c.rows}).ok);
        QJsonArray streamed;
        QList<int> sizes;
        // The limit on the number of chunks stops the loop if done is never reported. The longest
        // case needs seven.
        for (bool done = false; !done && sizes.size() <= 7;) {
            const test::CallResult chunk = next("s", c.perChunk);
            ASSERT_TRUE(chunk.ok) << chunk.error().toStdString();
            const QJsonArray rows = chunk.value["rows"].toArray();
            sizes.append(rows.size());
            for (const QJsonValue &row : rows)
                streamed.append(row);
            done = chunk.value["done"].toBool();
        }
        EXPECT_EQ(sizes, c.chunkSizes);
        // Order and contents must match a plain select, so no row is lost or repeated where two
        // chunks meet.
        EXPECT_EQ(streamed, select(kSevenRows, {c.rows}));
        EXPECT_EQ(next("s").error(), notOpen("s")) << "a stream that is done closes by itself";
    }
}

TEST_F(SqlFacilityTest, streamsAreOpenedReplacedAndClosedByTheirIds) {
    loadDatabase();
    EXPECT_EQ(next("nope").error(), notOpen("nope"));
    // Closing a stream that is not open answers false, while reading from it is an error.
    EXPECT_EQ(run("stream_close", {{"stream", "nope"}}).value, QJsonValue(false));

    ASSERT_TRUE(openStream("s", kSevenRows, {7}).ok);
    // Two of seven rows are taken, so the first statement is still in the middle of its result
    // when it is replaced.
    EXPECT_EQ(next("s", 2).value["rows"].toArray().size(), 2);
    // The same id again starts the new statement.
    const test::CallResult reopened = openStream("s", QStringLiteral("SELECT 'other' AS v"));
    ASSERT_TRUE(reopened.ok);
    EXPECT_TRUE(reopened.value.isNull());
    // A single row from the new query, already marked done: none of the five rows left in the old
    // statement comes through.
    EXPECT_EQ(next("s").value,
              (QJsonObject{{"rows", QJsonArray{QJsonObject{{"v", "other"}}}}, {"done", true}}));

    // This stream is closed before it is read, so a close does not depend on a first chunk.
    ASSERT_TRUE(openStream("s", kSevenRows, {7}).ok);
    EXPECT_EQ(run("stream_close", {{"stream", "s"}}).value, QJsonValue(true));
    EXPECT_EQ(run("stream_close", {{"stream", "s"}}).value, QJsonValue(false));
    EXPECT_EQ(next("s").error(), notOpen("s"));
}

TEST_F(SqlFacilityTest, streamOpenRefusesWhatSelectRefusesWithTheSameText) {
    // This database is not loaded, which is the reason for the first refusal in the table.
    const QString other = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("other.db"));
    loadDatabase();
    const struct {
        QString db;
        const char *query;
        QJsonArray values;
    } cases[] = {
        {other, "SELECT 1", {}},
        {db, "SELECT * FROM absent", {}},
        {db, "SELECT ?1, ?2", {1}},
        {db, "SELECT 1; SELECT 2", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const QJsonObject args{{"db", c.db}, {"query", c.query}, {"values", c.values}};
        // The text of select is taken as the reference, so the table needs no expected messages of
        // its own.
        const test::CallResult selected = run("select", args);
        ASSERT_FALSE(selected.ok);
        QJsonObject streamArgs = args;
        streamArgs["stream"] = "s";
        EXPECT_EQ(run("stream_open", streamArgs).error(), selected.error());
        // A refused open must not leave a stream behind under its id.
        EXPECT_EQ(next("s").error(), notOpen("s"));
    }
    ASSERT_TRUE(openStream("s", kSevenRows, {7}).ok);
    // A chunk of zero rows could not move the stream forward, so it is refused.
    EXPECT_FALSE(next("s", 0).ok);
}

TEST_F(SqlFacilityTest, aStepErrorRejectsTheChunkAndClosesTheStream) {
    loadDatabase();
    // abs() of the smallest integer overflows, on the third row only.
    ASSERT_TRUE(openStream("s",
                           QStringLiteral("SELECT CASE WHEN x < 3 THEN x "
                                          "ELSE abs(-9223372036854775807 - 1) END AS v "
                                          "FROM (%1)")
                               .arg(kSevenRows),
                           {7})
                    .ok);
    // To know whether a chunk is the last one, the stream reads one row beyond it. This call
    // returns row 1 and has already stepped to row 2, which is still fine.
    EXPECT_TRUE(next("s", 1).ok);
    // Reading ahead for the second chunk meets the third row.
    const test::CallResult failed = next("s", 1);
    // Row 2 had been read without trouble, but the error met while reading ahead rejects the whole
    // chunk, so that row is not delivered.
    EXPECT_EQ(failed.error(), QStringLiteral("integer overflow"));
    EXPECT_EQ(next("s").error(), notOpen("s"));
}

// A statement must never outlive its connection.
TEST_F(SqlFacilityTest, closingTheDatabaseOrReopeningItsFileFinalisesItsStreams) {
    const QString replacement = dir.filePath(QStringLiteral("download.tmp"));
    // Each action ends the connection in a different way. In the two file cases nothing happens
    // until the following select notices that the file has changed or gone.
    const struct {
        const char *what;
        std::function<void()> act;
    } cases[] = {
        {"close of the database",
         [&] {
             run("close", {{"db", db}});
         }},
        {"close of every database", [&] { run("close", {}); }},
        {"file renamed over",
         [&] {
             test::createDatabase(replacement, {QStringLiteral("CREATE TABLE t (x)")});
             std::filesystem::rename(replacement.toStdString(), path.toStdString());
             // This select is expected to find the new file under the old name and drop the old
             // connection, along with the stream that runs on it.
             run("select", {{"db", db}, {"query", "SELECT 1"}});
         }},
        {"file deleted",
         [&] {
             QFile::remove(path);
             run("select", {{"db", db}, {"query", "SELECT 1"}});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The round before may have closed, replaced or deleted the database, so each one makes
        // sure of the file and loads it again. The stream's query makes up its own rows and needs
        // no table.
        test::createDatabase(path, {});
        loadDatabase();
        ASSERT_TRUE(openStream("s", kSevenRows, {7}).ok);
        c.act();
        EXPECT_EQ(next("s").error(), notOpen("s"));
    }
}

TEST_F(SqlFacilityTest, closesTheOldestStreamBeyondTheBound) {
    loadDatabase();
    // Fills the facility exactly to its bound; nothing may be closed yet.
    for (int index = 0; index < SqlFacility::kMaxOpenStreams; ++index)
        ASSERT_TRUE(openStream(QString::number(index), kSevenRows, {7}).ok) << index;
    // Opening an id again replaces its stream and also makes it the newest, which decides who has
    // to go next.
    EXPECT_TRUE(openStream("0", kSevenRows, {7}).ok) << "replacing one is no extra";
    ASSERT_TRUE(openStream("extra", kSevenRows, {7}).ok);
    // "0" was opened again, so "1" is now the oldest.
    EXPECT_EQ(next("1").error(), notOpen("1"));
    // Seven rows at once reach the end, so done proves that these streams were intact. Only one
    // stream had to make room for the extra one.
    for (const char *stillOpen : {"0", "2", "extra"})
        EXPECT_TRUE(next(stillOpen, 7).value["done"].toBool()) << stillOpen;
}

TEST_F(SqlFacilityTest, answersComeLaterOnTheCallingThreadInCallOrder) {
    // The number given when the call was made, kept beside the answer so that the two orders can
    // be compared.
    struct Answer {
        int call;
        bool onCallingThread;
        test::CallResult result;
    };
    QList<Answer> answers;
    int calls = 0;
    // Calls the handler and returns without waiting. The number is copied into the responder, as
    // calls has moved on by the time it runs.
    const auto start = [&](const char *command, const QJsonObject &args) {
        const int call = calls++;
        test::commandNamed(commands, QString::fromLatin1(command))
            .handler(args, Responder([&answers, call](bool ok, const QByteArray &json) {
                         answers.append(
                             {call, QThread::currentThread() == qApp->thread(), test::settledWith(ok, json)});
                     }));
    };
    // The results depend on this order: the insert must run before the stream and the count, and
    // the close after them. The invalid query sits in the middle to show that a failure does not
    // hold up what follows.
    start("load", {{"db", db}});
    start("execute", {{"db", db}, {"query", "INSERT INTO verses VALUES (3, 'third')"}});
    start("stream_open", {{"db", db}, {"query", "SELECT number FROM verses"}, {"stream", "s"}});
    start("select", {{"db", db}, {"query", "SELECT count(*) AS n FROM verses"}});
    start("stream_next", {{"stream", "s"}, {"rows", 10}});
    start("select", {{"db", db}, {"query", "nonsense"}});
    start("close", {});
    // Even a call that could be answered at once must not answer from inside its handler.
    EXPECT_TRUE(answers.isEmpty()) << "answered before the handler returned";

    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == calls; }));
    for (int index = 0; index < answers.size(); ++index) {
        // Answers are stored as they arrive, so equal numbers mean that they came in the order of
        // the calls.
        EXPECT_EQ(answers[index].call, index);
        EXPECT_TRUE(answers[index].onCallingThread) << index;
    }
    // Two verses from the fixture and the inserted one: the count ran after the insert.
    EXPECT_EQ(answers[3].result.value, (QJsonArray{QJsonObject{{"n", 3}}}));
    EXPECT_EQ(answers[4].result.value["rows"].toArray().size(), 3);
    EXPECT_FALSE(answers[5].result.ok);
    // True means the database was still loaded when the close had its turn.
    EXPECT_EQ(answers[6].result.value, QJsonValue(true));
}

// The select waits for another connection's lock, which only the main thread's timer lets go:
// the answer can only come once the main thread has run the timer while the select was pending.
TEST_F(SqlFacilityTest, theMainThreadRunsOnWhileASelectWaitsOnTheWorker) {
    loadDatabase();
    const SqliteDatabase writer = SqliteDatabase::open(path, SqliteDatabase::OpenFlag::ReadWrite);
    // The exclusive transaction keeps other connections from reading the file until it is
    // committed.
    SqliteStatement(writer, QStringLiteral("BEGIN EXCLUSIVE")).run();
    QStringList happened;
    // A timer of zero fires only when the event loop runs, which first happens while the select
    // below is being waited for.
    QTimer::singleShot(0, [&] {
        happened << "timer";
        SqliteStatement(writer, QStringLiteral("COMMIT")).run();
    });
    const test::CallResult result =
        run("select", {{"db", db}, {"query", "SELECT count(*) AS n FROM verses"}});
    happened << "answer";
    // The select waited for the lock and then succeeded, instead of failing because the database
    // was busy.
    EXPECT_EQ(result.value, (QJsonArray{QJsonObject{{"n", 2}}}));
    EXPECT_EQ(happened, (QStringList{"timer", "answer"}));
}

// Going away must neither wait for the queue nor answer through a facility that is gone.
TEST_F(SqlFacilityTest, goesWithAStreamOpenAndCallsStillQueued) {
    // Held by pointer so that the test can destroy it in the middle, while the list of its
    // commands lives on.
    auto doomed = std::make_unique<SqlFacility>(test::scopeOver(dir.path()));
    const QList<Command> own = doomed->commands();
    const auto named = [&](const char *name) -> const Command & {
        return test::commandNamed(own, QString::fromLatin1(name));
    };
    // These two calls are waited for, so a statement is certain to be open on the worker when the
    // facility goes.
    ASSERT_TRUE(test::call(named("load"), {{"db", db}}).ok);
    ASSERT_TRUE(test::call(named("stream_open"),
                           {{"db", db}, {"query", kSevenRows}, {"values", QJsonArray{7}}, {"stream", "s"}})
                    .ok);
    int answers = 0;
    // Twenty calls are made without waiting and no events are processed in between, so their
    // answers are outstanding when the facility is destroyed.
    for (int call = 0; call < 20; ++call)
        named("select").handler({{"db", db}, {"query", kSevenRows}, {"values", QJsonArray{7}}},
                                Responder([&answers](bool, const QByteArray &) { ++answers; }));
    doomed.reset();
    // Gives answers that were already posted to this thread the chance to arrive; without it the
    // count would be zero in any case.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace tobrenn
