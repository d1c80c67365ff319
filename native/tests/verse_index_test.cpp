/*
 * Checks how a verse index is built beside a SQLite database and when a verse search may use it.
 * The fixture loads a fresh copy of one generated database into a SqlFacility, whose callback only
 * records the paths it is asked to index, so a test starts its builds itself, by buildVerseIndex
 * or through a VerseIndexBuilder. Searches then go through the facility's commands, and the plain
 * statement's answer is the measure of what an indexed one may return.
 */
#include "search/verse_index.h"
#include "core/log.h"
#include "generator.h"
#include "search/verse_index_builder.h"
#include "shell/facilities/sql_facility.h"
#include "support/captured_log.h"
#include "support/command_call.h"
#include "support/path_scopes.h"
#include "support/sqlite_fixture.h"
#include "support/test_files.h"
#include "support/verse_search_calls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

namespace tobrenn {
namespace {

using test::readFile;

// A verse only a newer release of the database holds.
const QString kNewVerse = QStringLiteral(
    "INSERT INTO verses (id, sermon_id, number, content) VALUES "
    "(990001, (SELECT min(id) FROM sermons WHERE is_active = 1), 990, 'Un zéphyr nouveau')");

// Each test works on its own copy of a generated French database, in an application-data folder.
class VerseIndexTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        generated = std::make_unique<QTemporaryDir>();
        sample = contentgen::Generator(generated->path()).writeLanguage(QStringLiteral("fr-fr"));
    }
    static void TearDownTestSuite() { generated.reset(); }

    void SetUp() override {
        // QFile::copy makes no folders and refuses an existing target, so the folder comes first;
        // appData is new for each test, so nothing is in the way.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(database).path()));
        ASSERT_TRUE(QFile::copy(sample, database));
        ASSERT_TRUE(test::call(command("load"), {{"db", db}}).ok);
    }

    const Command &command(const char *name) const {
        return test::commandNamed(commands, QString::fromLatin1(name));
    }
    test::SearchAnswer search(const QString &term) const { return test::searchVerses(commands, db, term); }
    test::SearchAnswer plain(const QString &term) const { return test::plainSearch(commands, db, term); }

    // A newer release of the database, renamed over it as a download puts it in place.
    void replaceDatabase() const {
        const QString release = database + QStringLiteral(".release");
        ASSERT_TRUE(QFile::copy(sample, release));
        test::createDatabase(release, {kNewVerse});
        // std::filesystem::rename replaces an existing target, where QFile::rename would refuse.
        // It also frees the .release name, without which the copy of a second call would fail.
        std::filesystem::rename(release.toStdU16String(), database.toStdU16String());
    }

    // The files beside the database, so that nothing half-built or temporary stays there.
    QStringList filesBeside() const { return QDir(QFileInfo(database).path()).entryList(QDir::Files); }

    static inline std::unique_ptr<QTemporaryDir> generated;
    static inline QString sample;
    // The members from here on are initialised in this order and destroyed in reverse: the paths
    // need appData, the callback needs `requested`, and the commands come from the facility.
    QTemporaryDir appData;
    const QString database = appData.filePath(QStringLiteral("fr/zefira_fr.db"));
    const QString db = QStringLiteral("sqlite:") + database;
    QStringList requested;
    SqlFacility facility{
        test::scopeOver(appData.path()), {}, [this](const QString &path) { requested.append(path); }};
    const QList<Command> commands = facility.commands();
};

// The ends of the builder's builds, for a test to wait on.
class BuildsSeen {
public:
    // The callback keeps a pointer to this object, so a BuildsSeen is declared before the builder
    // that uses it and outlives it.
    VerseIndexBuilder::Finished recorder() {
        return [this](const QString &path, std::optional<VerseIndexBuild> outcome) {
            {
                const std::lock_guard lock(m_mutex);
                m_seen.emplace_back(path, outcome);
            }
            m_changed.notify_all();
        };
    }
    // Returns a copy of the ends seen so far, those of other paths too, once one for `path` is
    // among them, whatever its outcome. An end recorded earlier satisfies it at once. After a
    // minute it returns what there is, perhaps nothing, without failing the test.
    std::vector<std::pair<QString, std::optional<VerseIndexBuild>>> waitFor(const QString &path) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::minutes(1), [&] {
            return std::ranges::any_of(m_seen, [&](const auto &seen) { return seen.first == path; });
        });
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<QString, std::optional<VerseIndexBuild>>> m_seen;
};

TEST_F(VerseIndexTest, aReplacedDatabaseIsSearchedPlainlyUntilItsOwnIndexIsBuilt) {
    BuildsSeen builds;
    VerseIndexBuilder builder(builds.recorder());
    builder.request(database);
    builds.waitFor(database);
    ASSERT_EQ(search(QStringLiteral("moisson")).indexed, true);
    EXPECT_EQ(requested, QStringList());

    replaceDatabase();
    const test::SearchAnswer before = search(QStringLiteral("zéphyr"));
    EXPECT_EQ(before.indexed, false) << "the old index was used for the new file";
    EXPECT_EQ(before.rows.size(), 1);
    EXPECT_EQ(requested, QStringList{database});

    // A second recorder, because `builds` already holds an end for this path and waitFor would
    // return that old one without waiting.
    BuildsSeen rebuilds;
    VerseIndexBuilder rebuilder(rebuilds.recorder());
    rebuilder.request(database);
    ASSERT_EQ(rebuilds.waitFor(database).front().second, VerseIndexBuild::Built);
    const test::SearchAnswer after = search(QStringLiteral("zéphyr"));
    EXPECT_EQ(after.indexed, true);
    EXPECT_EQ(test::firstDifference(after, before), QString());
    EXPECT_EQ(filesBeside(), (QStringList{"zefira_fr.db", "zefira_fr.db.verse-index"}));
}

// An index that does not answer for the database as it is now must not narrow its search: the
// plain statement answers, and a build is asked for.
TEST_F(VerseIndexTest, aMissingStaleOrForeignIndexLeavesThePlainStatementToAnswer) {
    const QString index = verseIndexPath(database);
    // The cases share one database and run in this order. The write in place must precede the
    // replacement, which already holds verse 990001. In the first case neither search finds
    // "zéphyr"; from the second on there is a hit to compare.
    const struct {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"no index", [] {}},
        {"an index of the database before a write in place",
         [&] {
             ASSERT_EQ(buildVerseIndex(database), VerseIndexBuild::Built);
             test::createDatabase(database, {kNewVerse});
         }},
        {"an index of another file at the same path",
         [&] {
             ASSERT_EQ(buildVerseIndex(database), VerseIndexBuild::Built);
             replaceDatabase();
         }},
        {"a file that is no index", [&] { test::writeFile(index, "not a database"); }},
        {"a database that is no index", [&] { test::createDatabase(index, {"CREATE TABLE t (x)"}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without an index; otherwise createDatabase in the last one would be
        // writing into the text file left by the case before.
        QFile::remove(index);
        requested.clear();
        c.make();
        const test::SearchAnswer ours = search(QStringLiteral("zéphyr"));
        EXPECT_EQ(ours.indexed, false);
        EXPECT_EQ(test::firstDifference(ours, plain(QStringLiteral("zéphyr"))), QString());
        // One path exactly: the search asks for a build once, and the plain search after it asks
        // for none.
        EXPECT_EQ(requested, QStringList{database});
    }
}

// The index is written beside its path and renamed into place only once whole.
TEST_F(VerseIndexTest, anIndexBeingBuiltIsNotUsed) {
    std::optional<test::SearchAnswer> during;
    QStringList filesDuring;
    // The second argument is called while the build runs, and returning false lets it go on.
    // Searching from inside it catches the moment when the index is only part written. `during` is
    // filled on the first call, so later calls do not search again.
    const VerseIndexBuild built = buildVerseIndex(database, [&] {
        if (!during) {
            during = search(QStringLiteral("moisson"));
            filesDuring = filesBeside();
        }
        return false;
    });
    ASSERT_EQ(built, VerseIndexBuild::Built);
    ASSERT_TRUE(during);
    EXPECT_EQ(during->indexed, false);
    EXPECT_EQ(filesDuring, (QStringList{"zefira_fr.db", "zefira_fr.db.verse-index.part"}));
    const test::SearchAnswer after = search(QStringLiteral("moisson"));
    EXPECT_EQ(after.indexed, true);
    EXPECT_EQ(test::firstDifference(after, *during), QString());
}

// A build that the database outran, or that was stopped, leaves nothing, and the database is only
// ever read.
TEST_F(VerseIndexTest, aBuildThatCannotFinishLeavesNothingBehind) {
    const struct {
        const char *name;
        std::function<bool()> stop;
        VerseIndexBuild outcome;
    } cases[] = {
        {"the database replaced during the build",
         [&, done = false]() mutable {
             // std::exchange returns the old value: false on the first call, which replaces the
             // database, and true on later ones, which do nothing. The file thus changes once,
             // after the build has begun.
             if (!std::exchange(done, true))
                 replaceDatabase();
             return false;
         },
         VerseIndexBuild::DatabaseChanged},
        {"stopped", [] { return true; }, VerseIndexBuild::Stopped},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buildVerseIndex(database, c.stop), c.outcome);
        EXPECT_EQ(filesBeside(), QStringList{"zefira_fr.db"});
    }
    // Read only now, since the first case has replaced the file.
    const QByteArray before = readFile(database);
    EXPECT_EQ(buildVerseIndex(database), VerseIndexBuild::Built);
    EXPECT_EQ(buildVerseIndex(database), VerseIndexBuild::AlreadyFresh);
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both whole files on a failure.
    EXPECT_TRUE(readFile(database) == before);
}

// Only a database whose verses can be found again by their ids gets an index.
TEST_F(VerseIndexTest, databasesWithoutUniqueVerseIdsGetNoIndex) {
    // Being unique is not enough: 'v1' is unique but no integer. An `id INTEGER` column without
    // PRIMARY KEY accepts the id 1 twice, so a hit on 1 would not say which row is meant.
    const struct {
        const char *name;
        QStringList schema;
    } cases[] = {
        {"no verses table (the common database)",
         {"CREATE TABLE sings (id INTEGER PRIMARY KEY, title TEXT)"}},
        {"verses as a view", {"CREATE VIEW verses AS SELECT 1 AS id, 'a' AS title, 'b' AS content"}},
        {"ids that repeat",
         {"CREATE TABLE verses (id INTEGER, title TEXT, content TEXT)",
          "INSERT INTO verses VALUES (1, 'a', 'moisson'), (1, 'b', 'moisson')"}},
        {"ids that are not integers",
         {"CREATE TABLE verses (id TEXT PRIMARY KEY, title TEXT, content TEXT)",
          "INSERT INTO verses VALUES ('v1', 'a', 'moisson')"}},
        {"WAL mode",
         {"PRAGMA journal_mode = WAL",
          "CREATE TABLE verses (id INTEGER PRIMARY KEY, title TEXT, content TEXT)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = appData.filePath(QStringLiteral("xx/zefira_xx.db"));
        // A new file for each schema: the view and the later tables are all named `verses` and
        // could not be created beside one another.
        QFile::remove(path);
        test::createDatabase(path, c.schema);
        const QByteArray before = readFile(path);
        EXPECT_EQ(buildVerseIndex(path), VerseIndexBuild::NotIndexable);
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"zefira_xx.db"});
        EXPECT_TRUE(readFile(path) == before);
    }
}

TEST_F(VerseIndexTest, theBuilderBuildsEachRequestedDatabaseOnce) {
    const QString other = appData.filePath(QStringLiteral("pt/zefira_pt.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
    ASSERT_TRUE(QFile::copy(sample, other));
    const QString common = appData.filePath(QStringLiteral("common/common.db"));
    test::createDatabase(common, {"CREATE TABLE sings (id INTEGER PRIMARY KEY, title TEXT)"});
    const test::CapturedLog log(logSearch());
    BuildsSeen builds;
    {
        VerseIndexBuilder builder(builds.recorder());
        for (const QString &path : {database, other, database, common, other, common})
            builder.request(path);
        // The checks below rely on requests being served in order: `database`, requested first, is
        // not waited for by name, and its line must be the first in the log.
        builds.waitFor(other);
        builds.waitFor(common);
    }
    const auto seen = builds.waitFor(common);
    const auto count = [&](const QString &path, VerseIndexBuild outcome) {
        return std::ranges::count(seen, std::pair{path, std::optional{outcome}});
    };
    EXPECT_EQ(count(database, VerseIndexBuild::Built), 1);
    EXPECT_EQ(count(other, VerseIndexBuild::Built), 1);
    EXPECT_TRUE(QFile::exists(verseIndexPath(other)));
    EXPECT_FALSE(QFile::exists(verseIndexPath(common)));
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Verse index of %1 built in ").arg(database)));
}

// A rebuilt index reopened the search's connection under a stream still reading through it.
TEST_F(VerseIndexTest, anOpenSearchReadsOnAfterItsIndexIsRebuilt) {
    ASSERT_EQ(buildVerseIndex(database), VerseIndexBuild::Built);
    const QJsonObject open{{"db", db}, {"term", "moisson"}, {"stream", "first"}};
    ASSERT_EQ(test::call(command("search_verses_open"), open).value[QLatin1String("indexed")], true);
    // Ten rows only, so that with more hits than that the stream is still part-way through its
    // statement when the index changes.
    const test::CallResult firstChunk =
        test::call(command("stream_next"), {{"stream", "first"}, {"rows", 10}});
    ASSERT_TRUE(firstChunk.ok);

    // With the old index still there, the build would answer AlreadyFresh instead of writing a new
    // file.
    QFile::remove(verseIndexPath(database));
    ASSERT_EQ(buildVerseIndex(database), VerseIndexBuild::Built);
    const test::SearchAnswer second = search(QStringLiteral("berger"));
    EXPECT_EQ(second.indexed, true);

    // The rows already pulled go in first and pullAll adds the rest, so the comparison at the end
    // covers the hits from both sides of the rebuild.
    test::SearchAnswer firstIds;
    firstIds.rows = firstChunk.value[QLatin1String("rows")].toArray();
    test::pullAll(commands, QStringLiteral("first"), firstIds);
    test::SearchAnswer first;
    test::addHitRows(commands, db, QStringLiteral("moisson"), firstIds.rows, first);
    EXPECT_EQ(test::firstDifference(first, plain(QStringLiteral("moisson"))), QString());
}

// The indexed statement is held to the call's time limit like the page's own.
TEST_F(VerseIndexTest, anIndexedSearchStopsAtTheCallTimeLimit) {
    ASSERT_EQ(buildVerseIndex(database), VerseIndexBuild::Built);
    // The limit is given to a facility when it is made, so this test makes its own over the same
    // folder and loads the database there too.
    SqlFacility hurried(test::scopeOver(appData.path()), {.callTime = std::chrono::milliseconds(0)});
    const QList<Command> sql = hurried.commands();
    ASSERT_TRUE(test::call(test::commandNamed(sql, QStringLiteral("load")), {{"db", db}}).ok);
    const test::SearchAnswer answer = test::searchVerses(sql, db, QStringLiteral("moisson"));
    // The answer still says indexed, and the stop is reported as an error rather than hidden by
    // falling back to the plain statement.
    EXPECT_EQ(answer.indexed, true);
    EXPECT_EQ(answer.error, QStringLiteral("the statement was stopped after running for 0 ms"));
}

}  // namespace
}  // namespace tobrenn
