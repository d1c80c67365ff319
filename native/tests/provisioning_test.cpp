/*
 * Runs the start-up copy of the shipped databases between a temporary install folder and a
 * temporary application data folder, then checks the log lines and the files left behind. The
 * fixture fills the install folder, builds an environment over the two folders and captures what
 * one run logs. Several tests run it more than once on the same folders, each run standing for one
 * start of the application. What carries over between runs is the files, above all version.txt,
 * whose presence and content decide whether the next run copies. Failures are staged by removing a
 * resource, blocking a path or capping the file size.
 */
#include "lib/provisioning.h"
#include "core/log.h"
#include "support/captured_log.h"
#include "support/command_call.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <csignal>
#endif

namespace tobrenn {
namespace {

using test::readFile;
using test::writeFile;

// The order matters: the lists of told paths and the failure lines are compared in this sequence,
// so es is reported before pt.
const QStringList kLocales = {"fr", "en", "es", "pt"};
// These lines are compared whole, so a change of wording or emoji in the provisioning code must be
// made here too.
const QString kFirstRun = QStringLiteral("🆕 App run for the first time");
const QString kUpdated = QStringLiteral("⬆️ App updated (version changed)");
const QString kNormal = QStringLiteral("🔁 App started normally (no migration needed)");
const QString kMigrated = QStringLiteral("✅ Databases migrated successfully!");
const QString kRan = QStringLiteral("should run migration: true");
const QString kSkipped = QStringLiteral("should run migration: false");
const QString kFailed =
    QStringLiteral("⚠️ Provisioning failed; it will be tried again at the next start");
const QString kNotAFile = QStringLiteral("⚠️ version.txt is not a file, skipping migration");

// Asks the standard library for the message, so the expected log lines follow the platform's own
// wording.
QString noSuchFile() {
    return QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message());
}

// Every file under a folder with its contents and modification time.
QMap<QString, QPair<QByteArray, QDateTime>> snapshot(const QString &folder) {
    // Keyed by path, so two snapshots compare equal whatever order the iterator walks the folder
    // in.
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    // Folders are listed as well, with empty contents, so one that appears or disappears shows up
    // as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.insert(info.filePath(),
                     {info.isFile() ? readFile(info.filePath()) : QByteArray(), info.lastModified()});
    }
    return files;
}

class ProvisioningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running on paths that do not exist.
        ASSERT_TRUE(dir.isValid());
        // Each file names its own locale ("shipped fr"), so a copy that lands in the wrong folder
        // is noticed.
        for (const QString &locale : kLocales)
            writeFile(resource(locale), "shipped " + locale.toUtf8());
        writeFile(resource(QStringLiteral("common")), "shipped common");
    }

    // The name "common" selects the shared database; other names fill both places of the pattern,
    // so "fr" gives resources/fr/zefira_fr.db under the install folder.
    QString resource(const QString &locale) const {
        return locale == QLatin1String("common")
                   ? install + QStringLiteral("/resources/common/common.db")
                   : install + QStringLiteral("/resources/%1/zefira_%1.db").arg(locale);
    }
    // The same layout as resource() without the resources folder: "fr" gives fr/zefira_fr.db under
    // the application data.
    QString target(const QString &locale) const {
        return locale == QLatin1String("common") ? appData + QStringLiteral("/common/common.db")
                                                 : appData + QStringLiteral("/%1/zefira_%1.db").arg(locale);
    }
    QString marker() const { return appData + QStringLiteral("/version.txt"); }

    // 1.1.3 plays the running version. Passing 1.1.2 for a first run leaves the state of an older
    // installation behind.
    ProvisioningEnvironment environment(const QString &version = QStringLiteral("1.1.3")) {
        return systemProvisioningEnvironment(version, appData, install);
    }
    // Resolves like the system except for the resources named.
    ProvisioningEnvironment environmentMissing(const QStringList &unresolvable) {
        ProvisioningEnvironment environment = this->environment();
        // The system's resolver is copied into the lambda before the member is overwritten. Names
        // must be given in the relative form that provisioning asks for, such as
        // resources/pt/zefira_pt.db.
        environment.resolveResource = [resolve = environment.resolveResource,
                                       unresolvable](const QString &relative) -> std::optional<QString> {
            return unresolvable.contains(relative) ? std::nullopt : resolve(relative);
        };
        return environment;
    }

    // The lines it logged.
    static QStringList provision(const ProvisioningEnvironment &environment) {
        // The capture has to exist before the run starts, and its lines are taken before it goes
        // out of scope.
        const test::CapturedLog log(logProvisioning());
        provisionDatabases(environment);
        return log.lines();
    }
    QStringList provision() { return provision(environment()); }

    void expectShipped(const QStringList &locales) const {
        for (const QString &locale : locales)
            EXPECT_EQ(readFile(target(locale)), "shipped " + locale.toUtf8()) << locale.toStdString();
    }

    // Members are initialised in this order and both paths are built from dir, so it must stay
    // first. Neither folder exists yet: SetUp fills install, while the data folder is left for the
    // code under test to make.
    QTemporaryDir dir;
    const QString appData = dir.filePath(QStringLiteral("data/com.prophettobrenn.org"));
    const QString install = dir.filePath(QStringLiteral("install"));
};

TEST_F(ProvisioningTest, firstStartCopiesEveryShippedDatabaseAndWritesTheVersion) {
    // The "should run migration" line comes last, after the outcome.
    EXPECT_EQ(provision(), (QStringList{kFirstRun, kMigrated, kRan}));
    expectShipped(kLocales + QStringList{"common"});
    EXPECT_EQ(readFile(marker()), "1.1.3");
}

// Each language database copied gets its verse index built; a resource that was not copied does not.
TEST_F(ProvisioningTest, tellsEachLanguageDatabaseItCopied) {
    QStringList told;
    // With pt unresolvable, the run counts as failed and leaves no marker, which the second run
    // below relies on.
    ProvisioningEnvironment environment = environmentMissing({"resources/pt/zefira_pt.db"});
    environment.provisioned = [&told](const QString &path) { told << path; };
    provision(environment);
    // common.db was copied too, yet its path is not expected here: the callback is for language
    // databases.
    EXPECT_EQ(told, (QStringList{target("fr"), target("en"), target("es")}));

    told.clear();
    // Only the resolver is put back; the callback that fills told stays in place.
    environment.resolveResource = this->environment().resolveResource;
    provision(environment);  // tried again, since pt was missing
    // The retry copies the whole set again, so the three that had succeeded are told a second
    // time.
    EXPECT_EQ(told, (QStringList{target("fr"), target("en"), target("es"), target("pt")}));

    told.clear();
    provision(environment);
    EXPECT_EQ(told, QStringList()) << "a normal start copies nothing";
}

TEST_F(ProvisioningTest, aNormalStartTouchesNothing) {
    provision();
    // Different bytes from the shipped file, so an unwanted copy would show as "shipped fr".
    writeFile(target("fr"), "downloaded fr");
    const auto before = snapshot(appData);

    EXPECT_EQ(provision(), (QStringList{kNormal, kSkipped}));
    // Modification times are part of the snapshot, so rewriting a file with the same bytes would
    // fail here too.
    EXPECT_EQ(snapshot(appData), before);
}

TEST_F(ProvisioningTest, comparesTheTrimmedMarkerWithTheVersionExactly) {
    // No database has been copied when the first case runs, yet it expects a normal start: the
    // marker alone decides. An empty marker counts as an update and not as a first run, which the
    // retry after a failed update depends on.
    const struct {
        QByteArray marker;
        QString firstLine;
    } cases[] = {
        {"1.1.3", kNormal},
        {"1.1.3\n", kNormal},
        {" \t1.1.3 \r\n", kNormal},
        {"\u00a01.1.3\u3000\u2029", kNormal},  // Unicode white space, in UTF-8
        {"1.1.2", kUpdated},
        {"1.1.3-beta", kUpdated},
        {"1.1.3\xff", kUpdated},  // not UTF-8
        {"", kUpdated},
    };
    // Each round writes its own marker first, so the 1.1.3 left by a preceding update does not
    // leak into it.
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.marker.toStdString());
        writeFile(marker(), entry.marker);
        // value(0) gives an empty string when nothing was logged, so the comparison fails instead
        // of reading past the list.
        EXPECT_EQ(provision().value(0), entry.firstLine);
    }
}

// A marker that could never be written made every start replace the databases.
TEST_F(ProvisioningTest, aMarkerThatIsNotAFileSkipsProvisioningRatherThanRepeatIt) {
    // Installed as 1.1.2, so the runs below would have a reason to update if the marker could be
    // read.
    provision(environment(QStringLiteral("1.1.2")));
    writeFile(target("fr"), "downloaded fr");
    // The file has to go first, because a folder cannot be made under a name that a file holds.
    ASSERT_TRUE(QFile::remove(marker()));
    ASSERT_TRUE(QDir().mkpath(marker() + "/planted"));  // a folder where the file should be
    const auto before = snapshot(appData);

    // The second start must behave as the first did, with no step towards replacing the databases.
    for (int start = 0; start < 2; ++start)
        EXPECT_EQ(provision(), (QStringList{kNotAFile, kSkipped}));
    EXPECT_EQ(snapshot(appData), before);
}

// A failed copy once still wrote the marker, and every later start trusted what was missing.
TEST_F(ProvisioningTest, aMissingResourceLeavesTheMarkerForTheNextStartToTryAgain) {
    // The folder looks like an older installation without a provisioning run: an old marker and
    // one database that should be replaced.
    writeFile(marker(), "1.1.2");
    writeFile(target("es"), "downloaded es");
    // Two kinds of failure are staged. The path for es still resolves but has no file behind it,
    // so the copy fails with a system error; pt does not resolve at all, so it is skipped with
    // another line.
    ASSERT_TRUE(QFile::remove(resource("es")));

    EXPECT_EQ(provision(environmentMissing({"resources/pt/zefira_pt.db"})),
              (QStringList{
                  kUpdated, QStringLiteral("⚠️ Failed to copy %1: %2").arg(resource("es"), noSuchFile()),
                  QStringLiteral("⚠️ Resource for locale 'pt' not found, skipping"), kFailed, kRan}));
    EXPECT_FALSE(QFile::exists(target("es")));  // the old copy goes even when the new one fails
    EXPECT_FALSE(QFile::exists(target("pt")));
    // One failure does not stop the rest: en comes before es in the list and common after both
    // failures, and they are copied.
    expectShipped({"fr", "en", "common"});
    // Emptied before the first copy: it no longer names a version whose copies are whole.
    EXPECT_EQ(readFile(marker()), "");

    writeFile(resource("es"), "shipped es");
    // The emptied marker still exists, so this start reports an update. The plain environment
    // resolves pt again, and the es resource is back.
    EXPECT_EQ(provision(), (QStringList{kUpdated, kMigrated, kRan}));
    expectShipped(kLocales + QStringList{"common"});
    EXPECT_EQ(readFile(marker()), "1.1.3");
}

TEST_F(ProvisioningTest, aFailedCopyOrAFolderThatCannotBeMadeIsTriedAgainAtTheNextStart) {
    // A failure of the shared database is logged by its short name, where a language failure gives
    // the full resource path.
    ASSERT_TRUE(QFile::remove(resource("common")));
    EXPECT_EQ(provision(),
              (QStringList{kFirstRun, QStringLiteral("⚠️ Failed to copy common.db: %1").arg(noSuchFile()),
                           kFailed, kRan}));
    expectShipped(kLocales);
    // On a first start there is no old marker to empty, and a failed run must not create one.
    EXPECT_FALSE(QFile::exists(marker()));

    writeFile(resource("common"), "shipped common");
    // rmdir removes only an empty folder, so the database inside is deleted first.
    ASSERT_TRUE(QFile::remove(target("en")) && QDir(appData).rmdir("en"));
    writeFile(appData + "/en", "a file where the folder should be");
    const QStringList logged = provision();
    // Fatal, because the next lines index into the list.
    ASSERT_EQ(logged.size(), 4) << logged.join('\n').toStdString();
    EXPECT_EQ(logged[0], kFirstRun);
    // Only the start is compared, since the reason given for a blocked folder is left open.
    EXPECT_TRUE(logged[1].startsWith(QStringLiteral("⚠️ Failed to copy %1: ").arg(resource("en"))))
        << logged[1].toStdString();
    EXPECT_EQ(logged.mid(2), (QStringList{kFailed, kRan}));
    EXPECT_FALSE(QFile::exists(marker()));
    expectShipped({"fr", "es", "pt", "common"});
}

#ifdef Q_OS_UNIX
// Holds every file the process writes under `bytes` while it lives, as a full disk would.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limited = m_previous;
        // Only the soft limit is lowered. The hard limit stays, because a process may raise its
        // soft limit again up to that value without privileges, and the destructor does so.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit is lifted before the old signal handler returns; the other way round, a write in
    // between could end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps while another instance
    // still needs them.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// A disk that filled during the copy once left a half common.db that the next start trusted.
TEST_F(ProvisioningTest, aDiskThatFillsMidCopyLeavesNoHalfDatabaseAndNoMarker) {
    // 3 MiB against a limit of 1 MiB: the language files are a few bytes long and still fit, so
    // common.db alone fails.
    writeFile(resource("common"), QByteArray(3 * 1024 * 1024, 'c'));
    QStringList logged;
    {
        // The limit covers the whole process, so the inner scope ends it before the results are
        // read and the second start runs.
        const FileSizeLimit fullDisk(1024 * 1024);
        logged = provision();
    }
    ASSERT_EQ(logged.size(), 4) << logged.join('\n').toStdString();
    EXPECT_EQ(logged[0], kFirstRun);
    EXPECT_TRUE(logged[1].startsWith(QStringLiteral("⚠️ Failed to copy common.db: ")))
        << logged[1].toStdString();
    EXPECT_EQ(logged.mid(2), (QStringList{kFailed, kRan}));
    EXPECT_FALSE(QFile::exists(target("common")));
    // Hidden files are listed too, so a temporary name beginning with a dot would be found.
    EXPECT_EQ(QDir(appData + "/common").entryList(QDir::Files | QDir::Hidden), QStringList())
        << "a temporary file stayed";
    EXPECT_FALSE(QFile::exists(marker()));

    EXPECT_EQ(provision(), (QStringList{kFirstRun, kMigrated, kRan}));
    // With the limit gone, the same resource arrives whole, which shows that the failed attempt
    // left nothing in its way.
    EXPECT_EQ(readFile(target("common")), QByteArray(3 * 1024 * 1024, 'c'));
}
#endif

TEST_F(ProvisioningTest, anUnresolvableCommonResourceEndsTheStepBeforeTheVersionIsWritten) {
    writeFile(target("common"), "downloaded common");
    const ProvisioningEnvironment environment = environmentMissing({"resources/common/common.db"});

    // Unlike a failed copy, this ends the run early: neither the failure line nor the "should run
    // migration" line follows.
    EXPECT_EQ(provision(environment),
              (QStringList{kFirstRun,
                           QStringLiteral("⚠️ common.db resource not found, skipping common database")}));
    expectShipped(kLocales);
    // The downloaded copy goes although nothing replaces it, as with a language database whose
    // copy fails.
    EXPECT_FALSE(QFile::exists(target("common")));
    EXPECT_FALSE(QFile::exists(marker()));
    // So the next start tries again.
    EXPECT_EQ(provision().value(0), kFirstRun);
}

TEST_F(ProvisioningTest, anUpdateReplacesShippedLanguagesAndLeavesDownloadedOnesAlone) {
    // Run as 1.1.2 first, so that a real older marker and real copies are there to update.
    provision(environment(QStringLiteral("1.1.2")));
    writeFile(target("fr"), "downloaded fr");
    // This path belongs to none of the shipped locales, so an update that cleared the whole data
    // folder would lose it.
    const QString persian = appData + QStringLiteral("/ir/zefira_fa.db");
    writeFile(persian, "downloaded fa");

    EXPECT_EQ(provision(), (QStringList{kUpdated, kMigrated, kRan}));
    expectShipped(kLocales + QStringList{"common"});
    EXPECT_EQ(readFile(persian), "downloaded fa");
    EXPECT_EQ(readFile(marker()), "1.1.3");
}

TEST_F(ProvisioningTest, anUnknownApplicationDataFolderSkipsEverything) {
    ProvisioningEnvironment environment = this->environment();
    // The text of the exception must reach the log line, and the exception itself must not leave
    // provisioning.
    environment.appDataDir = []() -> QString { throw std::runtime_error("no home folder"); };
    EXPECT_EQ(
        provision(environment),
        QStringList{QStringLiteral("⚠️ Failed to get app data dir: no home folder, skipping migration")});

    // The second way to have no folder: an empty path handed to the system environment. The reason
    // is not compared here.
    const QStringList logged =
        provision(systemProvisioningEnvironment(QStringLiteral("1.1.3"), QString(), install));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("⚠️ Failed to get app data dir: ")));
    // Covers both runs above: not even the parent of the application data folder was made.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("data"))));
}

TEST(SystemProvisioningEnvironment, resolvesResourcesInsideTheProgramFolderOnly) {
    // Resolving does not require the file to exist; the tests that delete a resource and expect a
    // copy error rest on the same rule.
    const auto resolve = systemProvisioningEnvironment("1.1.3", "/data", "/opt/tobrenn").resolveResource;
    EXPECT_EQ(resolve("resources/fr/zefira_fr.db"),
              std::optional<QString>("/opt/tobrenn/resources/fr/zefira_fr.db"));
    // The first path begins inside resources but climbs out: one step up is the program folder,
    // the second leaves it.
    for (const char *outside : {"resources/../../etc/passwd", "../secret.db", "..", "/etc/passwd"})
        EXPECT_EQ(resolve(QString::fromUtf8(outside)), std::nullopt) << outside;
    // Without a program folder there is nothing to be inside of, so even an ordinary resource name
    // is refused.
    EXPECT_EQ(
        systemProvisioningEnvironment("1.1.3", "/data", "").resolveResource("resources/common/common.db"),
        std::nullopt);
}

}  // namespace
}  // namespace tobrenn
