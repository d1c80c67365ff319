/*
 * Runs the fetch_blob command against real SQLite files in a temporary folder and checks both its
 * answers and its refusals. Each test starts with a fresh database whose rows hold a normal image,
 * an empty one and a text in place of bytes. Calls go through the command list, as arguments in
 * and a value or error text out, so path checks, the size bound and the engine's own failures are
 * all seen as a caller gets them.
 */
#include "core/log.h"
#include "lib/host_commands.h"
#include "shell/system_opener.h"
#include "support/captured_log.h"
#include "support/command_call.h"
#include "support/path_scopes.h"
#include "support/sqlite_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

class FetchBlobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The bytes of s12 include 00 and ff, so a reading that stops at a zero or treats the
        // bytes as text shows up. The file column takes a text value as it is, which gives the
        // label row its wrong type.
        test::createDatabase(path,
                             {QStringLiteral("CREATE TABLE image_sermons (name TEXT, file BLOB)"),
                              QStringLiteral("INSERT INTO image_sermons VALUES ('s12', x'89504e4700ff0a'), "
                                             "('empty', x''), ('label', 'not bytes')")});
    }

    test::CallResult fetch(const QString &dbPath, const QString &name) {
        return test::call(test::commandNamed(commands, QStringLiteral("fetch_blob")),
                          {{"dbPath", dbPath}, {"name", name}});
    }

    QTemporaryDir dir;
    // Members are built in order: this path and the command scopes below both need the folder
    // above.
    const QString path = dir.filePath(QStringLiteral("zefira_fr.db"));
    const QList<Command> commands =
        hostCommands(SystemOpener(), {test::scopeOver(dir.path()), test::scopeOver(dir.path())});
};

TEST_F(FetchBlobTest, answersTheStoredBytesAsNumbersAndLogsTheirCount) {
    // Starts capturing before the call, since the line to be checked is written during it.
    const test::CapturedLog log(logCommands());
    const test::CallResult result = fetch(path, QStringLiteral("s12"));
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_EQ(result.value.toArray(), (QJsonArray{0x89, 0x50, 0x4e, 0x47, 0x00, 0xff, 0x0a}));
    EXPECT_EQ(log.lines(), QStringList{"Fetched blob for s12: 7 bytes"});

    // An empty blob is a valid image of no bytes: the answer is an empty array, neither null nor
    // an error.
    EXPECT_EQ(fetch(path, QStringLiteral("empty")).value, QJsonValue(QJsonArray()));
}

TEST_F(FetchBlobTest, readsOnlyDatabasesInsideItsScope) {
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("zefira_fr.db"));
    // A real copy with the same s12 row: without the scope check the outside path would be read
    // successfully, so the refusal cannot come from a missing file.
    QFile::copy(path, outside);
    QFile::link(outside, dir.filePath(QStringLiteral("link.db")));
    const struct {
        QString dbPath;
        const char *refusal;
    } cases[] = {
        {outside, "forbidden path"},
        {dir.filePath(QStringLiteral("link.db")), "forbidden path"},  // a link that leads out
        {dir.filePath(QStringLiteral("../")) + QFileInfo(elsewhere.path()).fileName() + "/zefira_fr.db",
         "forbidden path"},
        {QStringLiteral("zefira_fr.db"), "path must be absolute"},
        {QStringLiteral("file:") + path, "path must be absolute"},  // no URI reaches the engine
        {QStringLiteral("file:%1?vfs=unix-none").arg(outside), "path must be absolute"},
        {path + QChar(0) + QStringLiteral("/../../") + outside, "control character"},
    };
    for (const auto &c : cases) {
        const test::CallResult result = fetch(c.dbPath, QStringLiteral("s12"));
        EXPECT_FALSE(result.ok) << c.dbPath.toStdString();
        // The text is checked as well as the failure, because a path refused for another reason
        // would hide a check that no longer works.
        EXPECT_TRUE(result.error().contains(QLatin1String(c.refusal))) << result.error().toStdString();
    }
}

// The page can write a database of its own: a huge image once became gigabytes of JSON numbers.
TEST_F(FetchBlobTest, refusesAnImagePastItsBound) {
    // Adds a row to the database made in SetUp. One byte over the bound is the smallest size that
    // must be refused, and zeroblob makes it without a long literal in the statement.
    test::createDatabase(
        path,
        {QStringLiteral("INSERT INTO image_sermons VALUES ('huge', zeroblob(%1))").arg(kMaxBlobBytes + 1)});
    EXPECT_EQ(fetch(path, QStringLiteral("huge")).error(),
              QStringLiteral("the image huge is larger than %1 bytes").arg(kMaxBlobBytes));
}

TEST_F(FetchBlobTest, failsWithTheEngineTextAndNeverCreatesAMissingFile) {
    // A name with no row and a row of the wrong type are different failures, and each has its own
    // text.
    EXPECT_EQ(fetch(path, QStringLiteral("unknown")).error(), QStringLiteral("Query returned no rows"));
    EXPECT_TRUE(fetch(path, QStringLiteral("label")).error().contains(QLatin1String("does not hold a blob")));

    const QString missing = dir.filePath(QStringLiteral("absent.db"));
    EXPECT_EQ(fetch(missing, QStringLiteral("s12")).error(), QStringLiteral("unable to open database file"));
    // SQLite can create a file when it opens a path that is absent; a read must not leave an empty
    // database behind.
    EXPECT_FALSE(QFile::exists(missing));

    const QString other = dir.filePath(QStringLiteral("common.db"));
    // A valid database without the image table: opening it works and the query is what fails.
    test::createDatabase(other, {QStringLiteral("CREATE TABLE songs (name TEXT)")});
    EXPECT_EQ(fetch(other, QStringLiteral("s12")).error(), QStringLiteral("no such table: image_sermons"));
}

// The page can write any file into the application-data folder, so the database may be its own:
// a view that never ends once froze the window for good.
TEST_F(FetchBlobTest, stopsOnADatabaseBuiltToHoldTheWindow) {
    // Cuts the time allowed to 200 ms so that the endless case ends quickly.
    const QList<Command> limited = hostCommands(SystemOpener(), {.databases = test::scopeOver(dir.path()),
                                                                 .media = test::scopeOver(dir.path()),
                                                                 .blobTime = std::chrono::milliseconds(200)});
    // In the endless view x starts at 1 and grows, so x < 0 never holds: no row ever comes out and
    // only the time limit can stop the query. The tokenizer view fails at once, as the engine
    // refuses the call inside it.
    const struct {
        const char *name;
        QString view;
        const char *failure;
    } cases[] = {
        {"endless",
         "CREATE VIEW image_sermons AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
         "SELECT 'a' AS name, x'00' AS file FROM n WHERE x < 0",
         "interrupted"},
        {"tokenizer",
         "CREATE VIEW image_sermons AS SELECT 'a' AS name, fts3_tokenizer('evil', x'4141414141414141') "
         "AS file",
         "unsafe use of fts3_tokenizer"},
    };
    for (const auto &c : cases) {
        const QString hostile = dir.filePath(QLatin1String(c.name) + ".db");
        test::createDatabase(hostile, {c.view});
        const test::CallResult result = test::call(test::commandNamed(limited, QStringLiteral("fetch_blob")),
                                                   {{"dbPath", hostile}, {"name", "a"}});
        EXPECT_TRUE(result.error().contains(QLatin1String(c.failure)))
            << c.name << ": " << result.error().toStdString();
    }
}

}  // namespace
}  // namespace tobrenn
