/*
 * Runs the provisioning and download program against a local content server, kills it 200 times at
 * random moments and checks after each stop what lies in its home folder. SetUp builds the shipped
 * databases, the pack and the reference bytes, startDriver launches one run, and
 * expectNothingHalfWrittenIsTrusted compares the disk with those references. The runs share one
 * home folder, so what one kill leaves is the starting state of the next, and recordingDone and
 * packDone remember across runs that a target was once complete. A last undisturbed run must
 * finish from the leftovers.
 */
#include "content_server.h"
#include "download/database_check.h"
#include "support/sqlite_fixture.h"
#include "support/test_files.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>

namespace tobrenn {
namespace {

using test::readFile;

// Relative paths, used under both resources/ and home/, so a shipped file and its copy are found
// by the same name.
const QStringList kShipped = {QStringLiteral("fr/zefira_fr.db"), QStringLiteral("en/zefira_en.db"),
                              QStringLiteral("es/zefira_es.db"), QStringLiteral("pt/zefira_pt.db"),
                              QStringLiteral("common/common.db")};
// Also relative to two roots: the served file lies under content/, the downloaded one under home/.
const QString kPack = QStringLiteral("de/zefira_de.db");
// The path on the media server; the local copy drops the folder and goes to Downloads/1.mp3.
const QString kRecording = QStringLiteral("large/1.mp3");
constexpr int kKills = 200;

// Fills one table with rows numbered from 1 to the given count, since the recursion adds i + 1
// while i is below it. SQLite's printf repeats the 'x' 200 times per title, so 800 rows give at
// least 160,000 bytes and 3000 rows at least 600,000: enough to be cut in the middle.
void makeDatabase(const QString &path, int rows) {
    test::createDatabase(path,
                         {QStringLiteral("CREATE TABLE sermons (number INTEGER, title TEXT)"),
                          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                         "WHERE i < %1) INSERT INTO sermons SELECT i, printf('sermon %d "
                                         "%.*c', i, 200, 'x') FROM n")
                              .arg(rows)});
}

// The program's start-up copies, a language pack and a recording, killed at random moments
// (seeded: CRASH_LOOP_SEED repeats a run) and started again: after every kill, nothing
// half-written is where it is trusted, and nothing finished is lost.
class CrashLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const QString &shipped : kShipped)
            makeDatabase(resources(shipped), 800);
        makeDatabase(root.filePath(QStringLiteral("content/") + kPack), 3000);
        // Port 0 lets the system choose a free one, so the media address has to be read back from
        // mediaBaseUrl().
        server = std::make_unique<contentserver::ContentServer>(contentserver::ServerOptions{
            .contentDir = root.filePath(QStringLiteral("content")), .mediaPort = 0});
        api = std::make_unique<httplib::Client>("127.0.0.1", server->start());
        // Paced, so that a kill often lands part way through a transfer.
        ASSERT_EQ(api->Put(("/test/files-fault/" + kPack + "?chunk=65536&delay_ms=3").toStdString())->status,
                  204);
        ASSERT_EQ(
            api->Put(("/test/media-pace/" + kRecording + "?chunk=65536&delay_ms=3").toStdString())->status,
            204);
        // The pack's reference is the file made above; the recording is not made here, so its
        // reference is what the media server answers.
        packBytes = readFile(root.filePath(QStringLiteral("content/") + kPack));
        const QUrl media(server->mediaBaseUrl());
        recordingBytes = QByteArray::fromStdString(httplib::Client("127.0.0.1", media.port())
                                                       .Get((media.path() + "/" + kRecording).toStdString())
                                                       ->body);
        // At 65536 bytes a piece this is at least 16 pieces, so there are many points at which a
        // kill can cut the transfer.
        ASSERT_GE(recordingBytes.size(), 1024 * 1024);
    }

    QString resources(const QString &relative) const {
        return root.filePath(QStringLiteral("resources/") + relative);
    }
    QString home(const QString &relative) const { return root.filePath(QStringLiteral("home/") + relative); }
    QString recordingTarget() const { return home(QStringLiteral("Downloads/1.mp3")); }
    QString packTarget() const { return home(kPack); }

    // Asked anew by each startDriver call, so a run does not depend on a link handed to an earlier
    // one.
    QString signedPackUrl() {
        const httplib::Result answer = api->Get("/api/de-de/download-url?t=1");
        return QJsonDocument::fromJson(QByteArray::fromStdString(answer->body))
            .object()[QStringLiteral("download_url")]
            .toString();
    }

    // Starts the driver; the caller waits for it or kills it.
    std::unique_ptr<QProcess> startDriver(const QString &version) {
        // Made before the launch, because a download into a missing folder fails instead of
        // creating it.
        QDir().mkpath(home(QStringLiteral("Downloads")));
        QDir().mkpath(home(QStringLiteral("de")));
        auto driver = std::make_unique<QProcess>();
        // Puts the driver's error text into the same stream, so readAll() also shows why a run
        // refused its options.
        driver->setProcessChannelMode(QProcess::MergedChannels);
        // The resources option gets the root, although the shipped files lie in root/resources.
        // Each target path doubles as the download's id in the driver's output, which the check of
        // the last run relies on.
        driver->start(QStringLiteral(HOST_DRIVER_EXECUTABLE),
                      {QStringLiteral("--home"), home(QString()), QStringLiteral("--resources"), root.path(),
                       QStringLiteral("--version"), version, QStringLiteral("--download"),
                       server->mediaBaseUrl() + u'/' + kRecording, recordingTarget(),
                       QStringLiteral("--database"), signedPackUrl(), packTarget()});
        EXPECT_TRUE(driver->waitForStarted());
        return driver;
    }

    // What a kill may leave, checked after each one.
    void expectNothingHalfWrittenIsTrusted(const QString &version) {
        // The filter takes finished names alone: a partial ends in .db.part and does not match, so
        // it is judged further down as a prefix instead.
        QDirIterator databases(home(QString()), {QStringLiteral("*.db")}, QDir::Files,
                               QDirIterator::Subdirectories);
        while (databases.hasNext()) {
            const QString path = databases.next();
            EXPECT_EQ(refuseUnlessWholeDatabase(path), QString()) << path.toStdString();
        }
        // The other version is acceptable here: a kill before provisioning touches the marker
        // leaves the one from the preceding run.
        const QByteArray marker = readFile(home(QStringLiteral("version.txt")));
        if (marker != "<absent>") {
            // Empty while a provisioning is under way.
            EXPECT_TRUE(marker == "1.0.0" || marker == "2.0.0" || marker.isEmpty()) << marker.toStdString();
            // The marker of this run's version is written only once every copy is whole.
            if (marker == version.toUtf8())
                for (const QString &shipped : kShipped)
                    EXPECT_TRUE(readFile(home(shipped)) == readFile(resources(shipped)))
                        << shipped.toStdString();
        }
        expectWholeOrResumable(recordingTarget(), recordingBytes, recordingDone);
        expectWholeOrResumable(packTarget(), packBytes, packDone);
    }

    // A finished file is whole and stays; a partial holds the server's first bytes, so resuming
    // it gives the exact file.
    static void expectWholeOrResumable(const QString &target, const QByteArray &served, bool &finished) {
        if (QFile::exists(target)) {
            EXPECT_TRUE(readFile(target) == served) << target.toStdString();
            // Latched through the reference into recordingDone or packDone, so from here on a
            // missing target counts as a loss, in later runs too.
            finished = true;
        } else {
            EXPECT_FALSE(finished) << "a finished " << target.toStdString() << " was lost";
        }
        // Checked whether or not the target exists. An empty partial passes, being a prefix of any
        // body.
        const QByteArray partial = readFile(target + QStringLiteral(".part"));
        if (partial != "<absent>")
            EXPECT_TRUE(served.startsWith(partial))
                << target.toStdString() << " partial of " << partial.size();
    }

    // Declared first so that it is destroyed last: the client and the server are gone before their
    // folder is removed.
    QTemporaryDir root;
    std::unique_ptr<contentserver::ContentServer> server;
    std::unique_ptr<httplib::Client> api;
    QByteArray packBytes;
    QByteArray recordingBytes;
    bool recordingDone = false;
    bool packDone = false;
};

TEST_F(CrashLoop, killedAtRandomMomentsNothingHalfWrittenIsTrustedAndNothingFinishedIsLost) {
    const quint32 seed = qEnvironmentVariableIsSet("CRASH_LOOP_SEED")
                             ? quint32(qEnvironmentVariableIntValue("CRASH_LOOP_SEED"))
                             : QRandomGenerator::system()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (CRASH_LOOP_SEED repeats it)");
    QRandomGenerator random(seed);

    // One whole run, from an empty home, sets the span the kills are spread over.
    QElapsedTimer clock;
    clock.start();
    auto whole = startDriver(QStringLiteral("1.0.0"));
    ASSERT_TRUE(whole->waitForFinished(60'000));
    // The measured time includes asking for the pack's URL and starting the process, while a
    // kill's wait begins after both. The floor of 50 keeps the range usable when the run is very
    // quick.
    const qint64 span = std::max<qint64>(clock.elapsed(), 50);
    ASSERT_TRUE(QFile::exists(recordingTarget()) && QFile::exists(packTarget()))
        << whole->readAll().toStdString();
    // Start again from nothing, so the first downloads are cut too.
    QFile::remove(recordingTarget());
    // Neither done flag is set yet, as the disk check has not run, so removing the files is not
    // taken for a loss.
    QFile::remove(packTarget());

    std::map<QString, int> figures;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Kill 0 asks for 2.0.0 after the whole run's 1.0.0, kill 1 for 1.0.0 again, so within the
        // loop no two consecutive starts ask for the same version.
        const QString version = kill % 2 == 0 ? QStringLiteral("2.0.0") : QStringLiteral("1.0.0");
        // Read before the start, because the run itself may finish or remove the partial.
        const bool hadPartial = QFile::exists(recordingTarget() + QStringLiteral(".part")) ||
                                QFile::exists(packTarget() + QStringLiteral(".part"));
        auto driver = startDriver(version);
        // bounded() excludes its limit: a span of 300 ms gives waits of 0 to 329, so about one in
        // eleven lies beyond the measured run and may see the driver end by itself.
        const int moment = int(random.bounded(quint32(span * 11 / 10)));
        if (driver->waitForFinished(moment)) {
            ++figures["ended before its kill"];
        } else {
            driver->kill();  // SIGKILL: no destructor runs, no buffer is flushed
            ASSERT_TRUE(driver->waitForFinished(10'000));
            // The driver flushes after each line, so a progress line printed before the kill can
            // still be read from the pipe.
            const QByteArray said = driver->readAll();
            ++figures[said.contains("progress") ? "killed while downloading" : "killed before a byte came"];
        }
        // Counted beside the outcome above, so the figures can add up to more than the number of
        // kills.
        if (hadPartial)
            ++figures["started with a partial"];
        expectNothingHalfWrittenIsTrusted(version);
        // The helper's EXPECTs do not end the test by themselves; stopping here keeps the report
        // at the first bad kill, which the two traces name.
        if (HasFailure())
            return;
    }

    // Left alone once more, it finishes everything from what the kills left.
    auto last = startDriver(QStringLiteral("1.0.0"));
    ASSERT_TRUE(last->waitForFinished(60'000));
    const QByteArray said = last->readAll();
    EXPECT_TRUE(said.contains("done " + recordingTarget().toUtf8()) &&
                said.contains("done " + packTarget().toUtf8()))
        << said.toStdString();
    EXPECT_TRUE(readFile(recordingTarget()) == recordingBytes);
    EXPECT_TRUE(readFile(packTarget()) == packBytes);
    EXPECT_EQ(readFile(home(QStringLiteral("version.txt"))), "1.0.0");
    // A finished download leaves neither its partial nor the two files kept beside it.
    for (const QString &target : {recordingTarget(), packTarget()})
        for (const char *beside : {".part", ".part.json", ".part.lock"})
            EXPECT_FALSE(QFile::exists(target + QLatin1String(beside))) << target.toStdString() << beside;
    std::string summary = "span " + std::to_string(span) + " ms;";
    for (const auto &[what, count] : figures)
        summary += " " + what.toStdString() + ": " + std::to_string(count) + ";";
    std::printf("crash loop: %s\n", summary.c_str());
}

}  // namespace
}  // namespace tobrenn
