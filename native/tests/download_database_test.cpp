/*
 * Runs download_database against a local content server and checks what is left in the language
 * folder. SetUp installs a one-row database, and the tests then publish or fake an answer and ask
 * for it at that path. They compare the target byte for byte, the folder listing, the events sent
 * and the ids still registered. The last test also reads the file through SqlFacility, whose
 * connection was opened before the replacement.
 */
#include "shell/facilities/sql_facility.h"
#include "support/download_fixture.h"
#include "support/raw_http_server.h"
#include "support/test_files.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace tobrenn {
namespace {

using test::fileBytes;
using test::writeFile;

// The trailing ": " matters: the failure table treats an expected text with this ending as a
// prefix. With a reason appended it no longer ends that way and is compared whole.
const QString kNotWhole = QStringLiteral("The downloaded file is not a whole SQLite database: ");

// download_database from the content server into an application-data folder that already holds
// the language's previous release.
class DownloadDatabaseTest : public test::ServedFilesTest {
protected:
    void SetUp() override {
        // SQLite creates a missing file but not a missing folder, so the folder has to come first.
        ASSERT_TRUE(QDir().mkpath(appData.filePath(QStringLiteral("fr"))));
        test::createDatabase(installed,
                             {QStringLiteral("CREATE TABLE sermons (number INTEGER, title TEXT)"),
                              QStringLiteral("INSERT INTO sermons VALUES (1, 'previous release')")});
        previous = fileBytes(installed);
    }

    // Returns before the download ends, so a caller can cancel it midway; the outcome may be read
    // once settled is true. The command's id follows dbPath, so it equals the fixture's id only
    // when dbPath is installed.
    std::shared_ptr<test::CallResult> startDatabase(const QString &url, const QString &dbPath) {
        return startCommand(commands, QStringLiteral("download_database"),
                            {{"id", "database:" + dbPath}, {"url", url}, {"dbPath", dbPath}});
    }

    // A timeout only records a failure and still returns the unsettled result, so callers check ok
    // themselves.
    test::CallResult downloadDatabase(const QString &url, const QString &dbPath) {
        const auto result = startDatabase(url, dbPath);
        EXPECT_TRUE(waitUntil([&] { return result->settled; })) << "no answer from download_database";
        return *result;
    }

    // Must stay declared above id: members are initialised in declaration order, and id is built
    // from this path.
    const QString installed = appData.filePath(QStringLiteral("fr/zefira_fr.db"));
    const QString id = QStringLiteral("database:") + installed;
    QByteArray previous;
};

TEST_F(DownloadDatabaseTest, aWholeDatabaseLandsAndItsLastEventComesOnceItIsInPlace) {
    const QByteArray release = fileBytes(publish(QStringLiteral("fr/zefira_fr.db"), 2000));
    ASSERT_GT(release.size(), 512 * 1024) << "several pieces, so that progress shows";
    QByteArray targetAtCompletion;
    // Reads the target while the event is being delivered. A read after the command has settled
    // could not tell whether the file was in place before Completed was sent.
    onEvent = [&](const QJsonObject &event) {
        if (event[QStringLiteral("status")] == QStringLiteral("Completed"))
            targetAtCompletion = fileBytes(installed);
    };

    const test::CallResult result = downloadDatabase(signedUrl(QStringLiteral("fr-fr")), installed);

    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_TRUE(result.value.isNull());
    EXPECT_TRUE(fileBytes(installed) == release);
    EXPECT_TRUE(targetAtCompletion == release) << "Completed came before the file was in place";
    EXPECT_EQ(installedDatabases, QStringList{installed}) << "its verse index is asked for";
    const QList<QJsonObject> sent = eventsOf(id);
    // With at least three events, the loop below checks two or more Downloading events and cannot
    // pass by being empty.
    ASSERT_GE(sent.size(), 3);
    for (const QJsonObject &event : sent.first(sent.size() - 1)) {
        EXPECT_EQ(event[QStringLiteral("status")], QStringLiteral("Downloading"));
        EXPECT_EQ(event[QStringLiteral("file_path")], QStringLiteral("zefira_fr.db"));
    }
    EXPECT_EQ(sent.last()[QStringLiteral("percent")], 100.0);
    // Exact comparison of doubles works here because dividing by 1048576, a power of two, loses
    // nothing: 524288 bytes give exactly 0.5.
    EXPECT_EQ(sent.last()[QStringLiteral("total_mb")], release.size() / 1048576.0);
    EXPECT_EQ(temporaryFiles(appData.filePath(QStringLiteral("fr"))), QStringList());
    EXPECT_TRUE(manager.registeredIds().isEmpty());
}

// Each of these once could leave a half or foreign file where the page opens its language.
TEST_F(DownloadDatabaseTest, whatIsNotAWholeDatabaseLeavesTheInstalledOneAsItWas) {
    publish(QStringLiteral("fr/zefira_fr.db"), 2000);
    writeFile(content->filePath(QStringLiteral("de/zefira_de.db")),
              "<!doctype html><title>Sign in</title><p>The network asks you to sign in first.</p>");
    QByteArray damaged = fileBytes(publish(QStringLiteral("it/zefira_it.db"), 500));
    // Overwrites bytes 32768 to 36863 with as many others. The length and the SQLite header stay
    // right, so only a check that reads further into the file can notice.
    damaged.replace(8 * 4096, 4096, QByteArray(4096, '\x55'));
    writeFile(content->filePath(QStringLiteral("it/zefira_it.db")), damaged);
    // Content-Length matches the 15 bytes of the body, so the answer is complete and is refused
    // for being a web page, not for being short.
    const test::RawHttpServer htmlPage(
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 15\r\nConnection: close\r\n\r\n"
        "<html>hi</html>");

    const struct {
        const char *name;
        // A function, because several rows change a served file or set a fault before giving their
        // address. Run while the table is built, those changes would already affect the earlier
        // rows.
        std::function<QString()> url;
        QString failure;  // the whole text, or its start when it ends with ": "
        bool cancelPartWay = false;
        // Empty stands for the installed path.
        QString dbPath = {};
        bool keepsPartial = false;  // good bytes cut short, for the next download to resume
    } cases[] = {
        {"an HTML page at the language's path", [] { return signedUrl(QStringLiteral("de-de")); },
         QStringLiteral("The server sent a web page instead of the file.")},
        {"an HTML answer of another server", [&] { return htmlPage.url(); },
         QStringLiteral("The server sent a web page instead of the file.")},
        {"a page that is neither HTML nor a database",
         [&] {
             // Replaces the HTML page that the first row needs, so this row has to come after it.
             writeFile(content->filePath(QStringLiteral("de/zefira_de.db")), "Sign in first, please.");
             return signedUrl(QStringLiteral("de-de"));
         },
         kNotWhole + "it does not begin with the SQLite header"},
        {"damaged pages behind the header", [] { return signedUrl(QStringLiteral("it-it")); }, kNotWhole},
        {"a body cut by the server",
         [&] {
             // The first test requires a release of 2000 rows to exceed 524288 bytes, so a cut at
             // 300000 falls inside the body.
             setFault(QStringLiteral("fr/zefira_fr.db"), QStringLiteral("cut_after=300000"));
             return signedUrl(QStringLiteral("fr-fr"));
         },
         QStringLiteral("Connection closed"),
         false,
         {},
         true},
        {"no Content-Length", [] { return bytesUrl(QStringLiteral("size=100000&length=omit")); },
         QStringLiteral("No content-length header in response.")},
        {"HTTP 404", [] { return server->baseUrl() + QStringLiteral("/test/status/404"); },
         QStringLiteral("Upstream error")},
        {"a cancel part way",
         [&] {
             // More than 524288 bytes in pieces of 16384 make over 32 pieces; at 50 ms each that
             // is more than 1.5 seconds in which to cancel.
             setFault(QStringLiteral("fr/zefira_fr.db"), QStringLiteral("chunk=16384&delay_ms=50"));
             return signedUrl(QStringLiteral("fr-fr"));
         },
         QStringLiteral("Download cancelled"), true},
        {"a dbPath outside the application-data folder", [] { return signedUrl(QStringLiteral("fr-fr")); },
         QStringLiteral("forbidden path"), false, downloads.filePath(QStringLiteral("zefira_fr.db"))},
    };
    // The rows share one SetUp: a refused download must leave the previous release, which is then
    // the starting point of the next row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dbPath = c.dbPath.isEmpty() ? installed : c.dbPath;
        const auto result = startDatabase(c.url(), dbPath);
        if (c.cancelPartWay) {
            ASSERT_TRUE(waitUntil([&] { return hasDownloadingEvent(id); }));
            EXPECT_EQ(cancel(id).value, true);
        }
        ASSERT_TRUE(waitUntil([&] { return result->settled; }));

        if (c.failure.endsWith(QLatin1String(": "))) {
            EXPECT_TRUE(result->error().startsWith(c.failure)) << result->error().toStdString();
            EXPECT_GT(result->error().size(), c.failure.size()) << "a reason follows";
        } else if (c.failure == QLatin1String("forbidden path")) {
            EXPECT_TRUE(result->error().contains(c.failure)) << result->error().toStdString();
        } else {
            EXPECT_EQ(result->error(), c.failure);
        }
        EXPECT_TRUE(fileBytes(installed) == previous);
        EXPECT_EQ(temporaryFiles(appData.filePath(QStringLiteral("fr"))), QStringList());
        // The comparison depends on order. entryList sorts by name, and a name sorts before its
        // own extensions, so the database precedes .part and .part.json.
        QStringList left{QStringLiteral("zefira_fr.db")};
        if (c.keepsPartial)
            left << QStringLiteral("zefira_fr.db.part") << QStringLiteral("zefira_fr.db.part.json");
        EXPECT_EQ(QDir(appData.filePath(QStringLiteral("fr"))).entryList(QDir::Files | QDir::Hidden), left)
            << "no journal or WAL file beside it either";
        // Skips the database itself and removes only the kept partial, which a later row for the
        // same target could otherwise resume.
        for (const QString &partial : left.mid(1))
            QFile::remove(appData.filePath(QStringLiteral("fr/") + partial));
        EXPECT_FALSE(QFile::exists(downloads.filePath(QStringLiteral("zefira_fr.db"))));
        EXPECT_TRUE(manager.registeredIds().isEmpty());
        EXPECT_EQ(installedDatabases, QStringList());
        // A fault left set would still shape the answers that later rows get for the same file.
        restoreFaults();
    }
}

// A database in WAL mode is a whole database too; checking it must make no -wal or -shm file that
// would be left beside the target.
TEST_F(DownloadDatabaseTest, aDatabaseInWalModeIsCheckedWithoutFilesBesideIt) {
    const QString path = publish(QStringLiteral("fr/zefira_fr.db"), 10);
    // Runs on the file just published. SQLite records WAL mode in the database file itself, so the
    // mode travels with the downloaded bytes.
    test::createDatabase(path, {QStringLiteral("PRAGMA journal_mode = WAL")});
    ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal"))) << "the last close folds the log in";
    const QByteArray release = fileBytes(path);

    const test::CallResult result = downloadDatabase(signedUrl(QStringLiteral("fr-fr")), installed);

    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_TRUE(fileBytes(installed) == release);
    EXPECT_EQ(QDir(appData.filePath(QStringLiteral("fr"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("zefira_fr.db")});
}

// A page that reads its language after an update must see the new release, though the SQL
// facility still holds a connection to the file that was there before.
TEST_F(DownloadDatabaseTest, aLoadedDatabaseServesTheNewReleaseOnceItIsDownloaded) {
    SqlFacility sql(test::scopeOver(appData.path()));
    const QList<Command> sqlCommands = sql.commands();
    const QJsonObject db{{"db", "sqlite:" + installed}};
    // Asks through the same facility each time, so the answer comes by way of whatever connection
    // it holds. The query goes into a copy, leaving db fit for load.
    const auto count = [&] {
        QJsonObject select = db;
        select[QStringLiteral("query")] = QStringLiteral("SELECT count(*) AS n FROM sermons");
        const test::CallResult rows =
            test::call(test::commandNamed(sqlCommands, QStringLiteral("select")), select);
        EXPECT_TRUE(rows.ok) << rows.error().toStdString();
        return rows.value.toArray().first().toObject().value(QStringLiteral("n")).toInt();
    };
    ASSERT_TRUE(test::call(test::commandNamed(sqlCommands, QStringLiteral("load")), db).ok);
    // Shows that the facility has read the old file, with its single row, before the download
    // replaces it.
    EXPECT_EQ(count(), 1);

    publish(QStringLiteral("fr/zefira_fr.db"), 25);
    const test::CallResult result = downloadDatabase(signedUrl(QStringLiteral("fr-fr")), installed);
    ASSERT_TRUE(result.ok) << result.error().toStdString();

    // A connection still reading the replaced file would answer 1 again.
    EXPECT_EQ(count(), 25);
}

}  // namespace
}  // namespace tobrenn
