#include "download/web_page_check.h"
#include "support/download_fixture.h"
#include "support/raw_http_server.h"
#include "support/test_files.h"

#include <QFile>
#include <QJsonDocument>
#include <QLockFile>

#include <gtest/gtest.h>

#include <functional>

namespace tobrenn {
namespace {

using test::fileBytes;
using test::writeFile;

constexpr qint64 kCut = 600'000;

// A recording and a language database cut part way, then asked for again.
class DownloadResumeTest : public test::ServedFilesTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(appData.filePath(QStringLiteral("fr"))));
        whole = fileBytes(publish(QStringLiteral("fr/zefira_fr.db"), 6000));
        ASSERT_GT(whole.size(), 3 * kCut);
    }

    struct Kind {
        const char *name;
        const char *command;
        const char *targetArgument;
        QString target;
    };
    std::vector<Kind> kinds() const {
        return {
            {"recording", "download_audio", "fileFullPath", downloads.filePath(QStringLiteral("12.mp3"))},
            {"database", "download_database", "dbPath", appData.filePath(QStringLiteral("fr/zefira_fr.db"))}};
    }

    std::shared_ptr<test::CallResult> startKind(const Kind &kind, const QString &url) {
        return startCommand(
            commands, QLatin1String(kind.command),
            {{"id", kind.target}, {"url", url}, {QLatin1String(kind.targetArgument), kind.target}});
    }

    test::CallResult downloadKind(const Kind &kind, const QString &url) {
        received.clear();
        const auto result = startKind(kind, url);
        EXPECT_TRUE(waitUntil([&] { return result->settled; }));
        return *result;
    }

    // What an earlier attempt left beside `target`, as the job writes it.
    static void keepPartial(const QString &target, const QByteArray &bytes, const QString &validator,
                            qint64 total, const QString &url, qint64 synced) {
        writeFile(target + QStringLiteral(".part"), bytes);
        writeFile(target + QStringLiteral(".part.json"),
                  QJsonDocument(QJsonObject{{"validator", validator},
                                            {"total", total},
                                            {"url_path", QUrl(url).path()},
                                            {"synced", synced}})
                      .toJson());
    }

    // A first attempt the server cuts after kCut bytes: what it received stays beside the target
    // (Qt may drop what it had not read yet when it sees the close).
    void cutFirstAttempt(const Kind &kind) {
        setFault(QStringLiteral("fr/zefira_fr.db"), QStringLiteral("chunk=16384&cut_after=%1").arg(kCut));
        EXPECT_EQ(downloadKind(kind, signedUrl(QStringLiteral("fr-fr"))).error(),
                  QStringLiteral("Connection closed"));
        restoreFaults();
        const QByteArray partial = fileBytes(kind.target + QStringLiteral(".part"));
        kept = partial.size();
        EXPECT_TRUE(kept > 0 && kept <= kCut && partial == whole.first(kept)) << kept;
        EXPECT_TRUE(QFile::exists(kind.target + QStringLiteral(".part.json")));
        EXPECT_FALSE(QFile::exists(kind.target));
    }

    // Where the events of the last attempt started counting, in bytes of the whole file.
    qint64 firstCounted() const {
        for (const QJsonObject &event : received)
            if (event[QStringLiteral("status")] == QStringLiteral("Downloading"))
                return qRound64(event[QStringLiteral("downloaded_mb")].toDouble() * 1048576.0);
        return -1;
    }

    // Nothing but the target (when there is one) is left in its folder.
    static void expectOnlyTarget(const QString &target) {
        const QFileInfo info(target);
        const QStringList expected = info.exists() ? QStringList{info.fileName()} : QStringList{};
        EXPECT_EQ(info.dir().entryList(QDir::Files | QDir::Hidden), expected);
    }

    QByteArray whole;
    qint64 kept = 0;  // by the last cut attempt
};

TEST_F(DownloadResumeTest, aCutDownloadAsksOnlyForTheRestAndCountsTheKeptBytes) {
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        cutFirstAttempt(kind);

        const test::CallResult resumed = downloadKind(kind, signedUrl(QStringLiteral("fr-fr")));
        ASSERT_TRUE(resumed.ok) << resumed.error().toStdString();
        EXPECT_TRUE(fileBytes(kind.target) == whole);
        // The first piece of the rest is counted on top of the kept bytes: percent and sizes are
        // the whole file's.
        EXPECT_GT(firstCounted(), kept);
        EXPECT_EQ(received.last()[QStringLiteral("total_mb")], whole.size() / 1048576.0);
        EXPECT_EQ(received.last()[QStringLiteral("percent")], 100.0);
        expectOnlyTarget(kind.target);
    }
}

// A lock whose process was killed once kept its partial from every later download: Qt took it
// for held while its number named a running process of the same name, or named none.
TEST_F(DownloadResumeTest, aLockNoLongerHeldDoesNotKeepThePartialFromTheNextDownload) {
    const Kind recording = kinds().front();
    const QString lockPath = recording.target + QStringLiteral(".part.lock");
    QByteArray namingThisProcess;
    {
        QLockFile lock(lockPath);
        ASSERT_TRUE(lock.tryLock(0));
        namingThisProcess = fileBytes(lockPath);
    }
    for (const QByteArray &left : {QByteArray(), namingThisProcess}) {
        SCOPED_TRACE(left.isEmpty() ? "names no process" : "names a running process of this name");
        cutFirstAttempt(recording);
        writeFile(lockPath, left);
        QLockFile asQtSeesIt(lockPath);
        asQtSeesIt.setStaleLockTime(0);
        ASSERT_FALSE(asQtSeesIt.tryLock(0));

        const test::CallResult resumed = downloadKind(recording, signedUrl(QStringLiteral("fr-fr")));
        ASSERT_TRUE(resumed.ok) << resumed.error().toStdString();
        EXPECT_GT(firstCounted(), kept);
        EXPECT_TRUE(fileBytes(recording.target) == whole);
        expectOnlyTarget(recording.target);
        QFile::remove(recording.target);
    }
}

// Each of these once could append a new version's bytes to an old one's.
TEST_F(DownloadResumeTest, startsOverWhenTheKeptBytesCannotBeContinued) {
    const QByteArray english = fileBytes(publish(QStringLiteral("en/zefira_en.db"), 100));
    const Kind recording = kinds().front();
    const struct {
        const char *name;
        std::function<QString()> next;  // sets the server up, gives the address of the next attempt
        std::function<QByteArray()> expected;
    } cases[] = {
        {"the server ignores ranges",
         [&] {
             setFault(QStringLiteral("fr/zefira_fr.db"), QStringLiteral("ranges=ignore"));
             return signedUrl(QStringLiteral("fr-fr"));
         },
         [&] { return whole; }},
        {"a new release replaced the file",
         [&] {
             publish(QStringLiteral("fr/zefira_fr.db"), 3100);
             EXPECT_EQ(client().Put("/test/files-touch/fr/zefira_fr.db")->status, 204);
             return signedUrl(QStringLiteral("fr-fr"));
         },
         [&] { return fileBytes(content->filePath(QStringLiteral("fr/zefira_fr.db"))); }},
        {"another file's address", [&] { return signedUrl(QStringLiteral("en-en")); },
         [&] { return english; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        whole = fileBytes(publish(QStringLiteral("fr/zefira_fr.db"), 6000));
        QFile::remove(recording.target);
        cutFirstAttempt(recording);

        const test::CallResult again = downloadKind(recording, c.next());
        ASSERT_TRUE(again.ok) << again.error().toStdString();
        EXPECT_TRUE(fileBytes(recording.target) == c.expected());
        EXPECT_LT(firstCounted(), kept) << "counted from the first byte";
        expectOnlyTarget(recording.target);
        restoreFaults();
    }
}

// A partial that the server answers with 416, or with another range than asked, is dropped and the
// whole file asked for.
TEST_F(DownloadResumeTest, aRangeRefusedOrMisplacedStartsOverFromTheFirstByte) {
    const QString target = downloads.filePath(QStringLiteral("odd.mp3"));
    const QByteArray hundred = test::patternBytes(100);
    const test::RawHttpServer misplaced(
        "HTTP/1.1 206 Partial Content\r\nETag: \"v\"\r\n"
        "Content-Range: bytes 0-99/100\r\nContent-Length: 100\r\n"
        "Connection: close\r\n\r\n" +
        hundred);
    const QString signedFrench = signedUrl(QStringLiteral("fr-fr"));
    const std::string etag =
        client()
            .Get(QUrl(signedFrench).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString())
            ->get_header_value("ETag");
    const struct {
        const char *name;
        QString url;
        QByteArray validator;
        qint64 kept;
        qint64 total;
        QByteArray expected;
    } cases[] = {
        // The kept bytes reach past the end of the same version: 416.
        {"416", signedFrench, QByteArray::fromStdString(etag), whole.size() + 10, whole.size() * 2, whole},
        {"a range from the first byte", misplaced.url(), "\"v\"", 50, 100, hundred},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keepPartial(target, QByteArray(c.kept, 'k'), QString::fromLatin1(c.validator), c.total, c.url,
                    c.kept);
        const test::CallResult result = download(QStringLiteral("odd"), c.url, target);
        ASSERT_TRUE(result.ok) << result.error().toStdString();
        EXPECT_TRUE(fileBytes(target) == c.expected);
        expectOnlyTarget(target);
        QFile::remove(target);
    }
}

// After a power cut a partial may be longer than what reached the disk, its tail read back as
// zeros: resuming from its length once put those zeros into a finished recording.
TEST_F(DownloadResumeTest, aPartialResumesFromItsLastSyncedByteNotFromItsLength) {
    const Kind recording = kinds().front();
    const QString url = signedUrl(QStringLiteral("fr-fr"));
    const std::string etag =
        client()
            .Get(QUrl(url).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString())
            ->get_header_value("ETag");
    keepPartial(recording.target, whole.left(kCut) + QByteArray(kCut, '\0'), QString::fromStdString(etag),
                whole.size(), url, kCut);

    const test::CallResult result = downloadKind(recording, url);
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_TRUE(fileBytes(recording.target) == whole);
    expectOnlyTarget(recording.target);
}

TEST_F(DownloadResumeTest, cancelRemovesThePartialAndItsRecord) {
    const Kind recording = kinds().front();
    cutFirstAttempt(recording);
    setFault(QStringLiteral("fr/zefira_fr.db"), QStringLiteral("chunk=16384&delay_ms=50"));
    received.clear();
    const auto result = startKind(recording, signedUrl(QStringLiteral("fr-fr")));
    ASSERT_TRUE(waitUntil([&] { return hasDownloadingEvent(recording.target); }));
    EXPECT_EQ(cancel(recording.target).value, true);
    ASSERT_TRUE(waitUntil([&] { return result->settled; }));
    EXPECT_EQ(result->error(), QStringLiteral("Download cancelled"));
    expectOnlyTarget(recording.target);
}

// Two downloads of one target once could write one partial at the same time.
TEST_F(DownloadResumeTest, aSecondDownloadOfTheSameTargetWorksInAFileOfItsOwn) {
    const Kind recording = kinds().front();
    cutFirstAttempt(recording);
    setFault(QStringLiteral("fr/zefira_fr.db"), QStringLiteral("chunk=16384&delay_ms=20"));
    received.clear();
    const auto first = startKind(recording, signedUrl(QStringLiteral("fr-fr")));
    ASSERT_TRUE(waitUntil([&] { return hasDownloadingEvent(recording.target); }));
    const auto second = start(QStringLiteral("second"), signedUrl(QStringLiteral("fr-fr")), recording.target);
    ASSERT_TRUE(waitUntil([&] { return hasDownloadingEvent(QStringLiteral("second")); }));
    EXPECT_EQ(temporaryFiles().size(), 1) << "the second one does not resume";
    EXPECT_LT(
        qRound64(eventsOf(QStringLiteral("second")).first()[QStringLiteral("downloaded_mb")].toDouble() *
                 1048576.0),
        kept);

    ASSERT_TRUE(waitUntil([&] { return first->settled && second->settled; }));
    EXPECT_TRUE(first->ok && second->ok) << first->error().toStdString() << second->error().toStdString();
    EXPECT_TRUE(fileBytes(recording.target) == whole);
    expectOnlyTarget(recording.target);
}

// A download that finished in a file of its own once removed the record of the partial another
// download was still writing, so that one could no longer resume after a cut.
TEST_F(DownloadResumeTest, aDownloadThatCouldNotClaimThePartialLeavesItAlone) {
    const Kind recording = kinds().front();
    const QString url = signedUrl(QStringLiteral("fr-fr"));
    keepPartial(recording.target, whole.left(kCut), QStringLiteral("\"v1\""), whole.size(), url, kCut);
    QLockFile held(recording.target + QStringLiteral(".part.lock"));
    ASSERT_TRUE(held.tryLock(0));

    const test::CallResult result = downloadKind(recording, url);
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_TRUE(fileBytes(recording.target) == whole);
    EXPECT_TRUE(fileBytes(recording.target + QStringLiteral(".part")) == whole.left(kCut));
    EXPECT_TRUE(QFile::exists(recording.target + QStringLiteral(".part.json")));
}

// A hotel network's sign-in page once became the recording.
TEST_F(DownloadResumeTest, aWebPageNeverTakesTheTargetsPlace) {
    const QString target = downloads.filePath(QStringLiteral("12.pdf"));
    const struct {
        const char *name;
        std::function<void()> serve;
    } cases[] = {
        {"announced as HTML",
         [&] { setFault(QStringLiteral("fr/zefira_fr.db"), QStringLiteral("body=html")); }},
        {"HTML announced as bytes",
         [&] {
             writeFile(content->filePath(QStringLiteral("fr/zefira_fr.db")),
                       " \r\n\t<!DOCTYPE html><html><body>Sign in</body></html>");
         }},
        {"an html element first",
         [&] {
             writeFile(content->filePath(QStringLiteral("fr/zefira_fr.db")), "\n<HTML><p>Error</p></HTML>");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, "the previous document");
        c.serve();
        const test::CallResult result =
            download(QStringLiteral("12"), signedUrl(QStringLiteral("fr-fr")), target);
        EXPECT_EQ(result.error(), QString::fromLatin1(kWebPageRefusal));
        EXPECT_EQ(fileBytes(target), "the previous document");
        expectOnlyTarget(target);
        restoreFaults();
    }
}

TEST(WebPageCheck, tellsAPageFromAFileThatMerelyMentionsOne) {
    const struct {
        QByteArray start;
        bool page;
    } cases[] = {
        {"<!doctype html>", true},
        {"\xEF\xBB\xBF<html lang=\"fr\">", true},
        {"   <HtMl>", true},
        {"ID3\x04<html>", false},
        {"%PDF-1.7 <html>", false},
        {"SQLite format 3", false},
        {"", false},
    };
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        writeFile(folder.filePath(QStringLiteral("f")), c.start);
        EXPECT_EQ(beginsLikeWebPage(folder.filePath(QStringLiteral("f"))), c.page);
    }
    EXPECT_TRUE(isWebPageType(QStringLiteral("Text/HTML; charset=utf-8")));
    EXPECT_FALSE(isWebPageType(QStringLiteral("application/xhtml+xml")));
    EXPECT_FALSE(isWebPageType(QStringLiteral("audio/mpeg")));
}

}  // namespace
}  // namespace tobrenn
