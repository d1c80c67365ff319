/*
 * Exercises the download commands against local servers and compares three views of a transfer:
 * the command's answer, the progress events and the files left in the downloads folder. download()
 * gives a settled result, while start() gives one that settles later, so a test can cancel, look
 * at temporary files or overlap transfers before waitUntil sees the end. Bodies are compared with
 * a byte pattern of the requested size, and raw servers stand in where a malformed, silent or
 * redirecting answer is needed. The recurring contract is that a settled download leaves no
 * temporary file and no registered id.
 */
#include "download/download_commands.h"
#include "support/download_fixture.h"
#include "support/raw_http_server.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tobrenn {
namespace {

using test::writeFile;

// Exactly 2.0 in the events' unit, which is 1048576 bytes, so the doubles can be compared for
// equality.
constexpr qint64 kTwoMebibytes = 2097152;

using test::DownloadCommandsTest;
using test::fileBytes;
using test::patternBytes;

TEST_F(DownloadCommandsTest, streamsAFileWithALengthIntoPlaceWithRisingPercent) {
    const QString path = target(QStringLiteral("sermon.mp3"));
    const test::CallResult result = download(
        QStringLiteral("12"), bytesUrl(QStringLiteral("size=%1&chunk=65536").arg(kTwoMebibytes)), path);

    ASSERT_TRUE(result.ok) << result.error().toStdString();
    const QList<QJsonObject> sent = eventsOf(QStringLiteral("12"));
    ASSERT_GE(sent.size(), 2);
    double previousPercent = 0;
    // The closing Completed event is left out, because it repeats 100 percent and would break the
    // strict rise.
    for (const QJsonObject &event : sent.first(sent.size() - 1)) {
        EXPECT_EQ(event[QStringLiteral("status")], QStringLiteral("Downloading"));
        EXPECT_EQ(event[QStringLiteral("file_path")], QStringLiteral("sermon.mp3"));
        EXPECT_EQ(event[QStringLiteral("total_mb")], 2.0);
        // Strictly greater, starting from 0, so an event sent without new bytes would fail here.
        EXPECT_GT(event[QStringLiteral("percent")].toDouble(), previousPercent);
        previousPercent = event[QStringLiteral("percent")].toDouble();
    }
    // The last Downloading event has to reach the full length itself; the Completed event cannot
    // make up for a missing tail.
    EXPECT_EQ(previousPercent, 100.0);
    const QJsonObject completed{{"id", "12"},           {"file_path", "sermon.mp3"}, {"percent", 100.0},
                                {"downloaded_mb", 2.0}, {"total_mb", 2.0},           {"status", "Completed"}};
    EXPECT_EQ(sent.last(), completed);
    // The caller gets one record twice, as the last event and as the command's answer.
    EXPECT_EQ(result.value, completed);
    EXPECT_EQ(fileBytes(path), patternBytes(kTwoMebibytes));
    EXPECT_EQ(temporaryFiles(), QStringList());
    // An id still registered here would make a later cancel answer true for a finished download.
    EXPECT_TRUE(manager.registeredIds().isEmpty());
}

TEST_F(DownloadCommandsTest, reportsNoPercentWhenTheServerAnnouncesNoLength) {
    const QString path = target(QStringLiteral("hymn"));
    const test::CallResult result = download(
        QStringLiteral("7"), bytesUrl(QStringLiteral("size=%1&length=omit").arg(kTwoMebibytes)), path);

    ASSERT_TRUE(result.ok) << result.error().toStdString();
    const QList<QJsonObject> sent = eventsOf(QStringLiteral("7"));
    ASSERT_GE(sent.size(), 2);
    for (const QJsonObject &event : sent.first(sent.size() - 1)) {
        EXPECT_EQ(event[QStringLiteral("status")], QStringLiteral("Downloading"));
        // Without a total there is nothing to divide by, so percent is null rather than 0, and the
        // total is sent as 0.0.
        EXPECT_TRUE(event[QStringLiteral("percent")].isNull());
        EXPECT_EQ(event[QStringLiteral("total_mb")], 0.0);
    }
    // The byte count has to be read from the event before the last: the Completed record of a
    // transfer without a length carries 0.0 for both sizes, yet 100 percent.
    EXPECT_EQ(sent[sent.size() - 2][QStringLiteral("downloaded_mb")], 2.0);
    const QJsonObject completed{{"id", "7"},        {"file_path", "hymn"},
                                {"percent", 100.0}, {"downloaded_mb", 0.0},
                                {"total_mb", 0.0},  {"status", "Completed"}};
    EXPECT_EQ(sent.last(), completed);
    EXPECT_EQ(fileBytes(path), patternBytes(kTwoMebibytes));
    EXPECT_EQ(temporaryFiles(), QStringList());
}

// The failure is told at two levels: the command answers the bare "Upstream error", while the
// single event carries the code and its phrase inside a Failed object. 599 has no standard phrase
// and shows the placeholder.
TEST_F(DownloadCommandsTest, reportsAnUpstreamErrorOnceWithItsStandardPhrase) {
    const struct {
        int code;
        const char *failure;
    } cases[] = {
        {404, "Upstream error: 404 Not Found"},
        {503, "Upstream error: 503 Service Unavailable"},
        {599, "Upstream error: 599 <unknown status code>"},
    };
    for (const auto &[code, failure] : cases) {
        SCOPED_TRACE(code);
        // The code doubles as the id, which keeps the events of the three cases apart in the
        // shared list.
        const QString id = QString::number(code);
        const test::CallResult result =
            download(id, server->baseUrl() + QStringLiteral("/test/status/%1").arg(code),
                     target(QStringLiteral("a.mp3")));

        EXPECT_EQ(result.error(), QStringLiteral("Upstream error"));
        const QJsonObject failed{{"id", id},        {"file_path", "a.mp3"},
                                 {"percent", 0.0},  {"downloaded_mb", 0.0},
                                 {"total_mb", 0.0}, {"status", QJsonObject{{"Failed", failure}}}};
        EXPECT_EQ(eventsOf(id), QList<QJsonObject>{failed});
        EXPECT_EQ(temporaryFiles(), QStringList());
        // False shows that the failed download has already given up its id.
        EXPECT_EQ(cancel(id).value, false);
    }
}

TEST_F(DownloadCommandsTest, cancelStopsBeforeTheNextPieceAndRemovesTheTemporaryFile) {
    const QString path = target(QStringLiteral("slow.mp3"));
    // 64 pieces of 16384 bytes with 50 ms between them take about 3 seconds, so the cancel comes
    // long before the body would end.
    const auto result =
        start(QStringLiteral("12"), bytesUrl(QStringLiteral("size=1048576&chunk=16384&delay_ms=50")), path);
    // Waiting for a first event makes sure the cancel meets a transfer in progress, not one still
    // connecting.
    ASSERT_TRUE(waitUntil([&] { return hasDownloadingEvent(QStringLiteral("12")); }));

    EXPECT_EQ(cancel(QStringLiteral("12")).value, true);
    ASSERT_TRUE(waitUntil([&] { return result->settled; }));

    EXPECT_EQ(result->error(), QStringLiteral("Download cancelled"));
    const QList<QJsonObject> sent = eventsOf(QStringLiteral("12"));
    ASSERT_GE(sent.size(), 2);
    const QJsonObject lastWritten = sent[sent.size() - 2];
    EXPECT_EQ(lastWritten[QStringLiteral("status")], QStringLiteral("Downloading"));
    // The expected event is the last Downloading one with its status changed: id, name and counts
    // must stay as they were after the last piece written.
    QJsonObject cancelled = lastWritten;
    cancelled[QStringLiteral("status")] = QStringLiteral("Cancelled");
    EXPECT_EQ(sent.last(), cancelled) << "the piece after the cancel is not counted";
    EXPECT_LT(lastWritten[QStringLiteral("percent")].toDouble(), 100.0);
    EXPECT_EQ(temporaryFiles(), QStringList());
    EXPECT_FALSE(QFile::exists(path));
    // A second cancel finds no registered id, so the first one's true is not repeated.
    EXPECT_EQ(cancel(QStringLiteral("12")).value, false);
}

// cancel_download once answered true while the call stayed pending for as long as the server
// sent nothing; 300 stalled downloads held 634 threads and 301 temporary files.
TEST_F(DownloadCommandsTest, aCancelOrTheStallLimitEndsAStalledTransferAndRemovesItsFile) {
    // Keeps the connection open without sending a byte, so the transfer is still waiting for the
    // response head.
    const test::RawHttpServer silent("", test::RawHttpServer::Then::HoldOpen);
    // Announces 1000000 bytes, sends 1000 and then holds the connection open: the client sees
    // neither an end nor an error, so a cancel or the time limit has to end the wait.
    const test::RawHttpServer stalled(
        "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + patternBytes(1000),
        test::RawHttpServer::Then::HoldOpen);
    const struct {
        const char *name;
        const test::RawHttpServer *server;
        bool byCancel;
        QString failure;
        double downloadedMb;
    } cases[] = {
        {"cancel before the head", &silent, true, "Download cancelled", 0},
        {"cancel after a first piece", &stalled, true, "Download cancelled", 1000 / 1048576.0},
        {"stall before the head", &silent, false, "The transfer stalled: no data came for 0.3 s", 0},
        {"stall after a first piece", &stalled, false, "The transfer stalled: no data came for 0.3 s", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        const QString id = QString::fromLatin1(c.name);
        // The impatient commands differ by a short stall limit, 0.3 s by the expected text; the
        // cancel rows use the ordinary ones, so that the cancel and not the limit ends them.
        const auto result = start(id, c.server->url(), target(QStringLiteral("stalled.mp3")),
                                  c.byCancel ? &commands : &impatient);
        if (c.byCancel) {
            // The silent server yields no event to wait for, so its cancel goes out right after
            // the start. With the other server the first piece must be counted before the cancel,
            // or downloaded_mb would not be 1000 / 1048576.
            if (c.server == &stalled) {
                ASSERT_TRUE(waitUntil([&] { return hasDownloadingEvent(id); }));
            }
            EXPECT_EQ(cancel(id).value, true);
        }
        ASSERT_TRUE(waitUntil([&] { return result->settled; })) << "the call stayed pending";
        EXPECT_EQ(result->error(), c.failure);
        if (c.byCancel) {
            ASSERT_FALSE(eventsOf(id).isEmpty());
            EXPECT_EQ(eventsOf(id).last()[QStringLiteral("status")], QStringLiteral("Cancelled"));
            EXPECT_EQ(eventsOf(id).last()[QStringLiteral("downloaded_mb")], c.downloadedMb);
        }
        EXPECT_EQ(temporaryFiles(), QStringList());
        EXPECT_FALSE(QFile::exists(target(QStringLiteral("stalled.mp3"))));
        EXPECT_TRUE(manager.registeredIds().isEmpty());
    }
}

// 300 downloads once held 634 threads: a page could start threads without end.
TEST_F(DownloadCommandsTest, refusesADownloadBeyondTheRunningBound) {
    // Holds each transfer open, so none of the running downloads completes and frees a place
    // before the extra one is tried.
    const test::RawHttpServer silent("", test::RawHttpServer::Then::HoldOpen);
    QList<std::shared_ptr<test::CallResult>> running;
    for (qsizetype n = 0; n < kMaxRunningDownloads; ++n)
        running << start(QString::number(n), silent.url(), target(QStringLiteral("%1.mp3").arg(n)));
    const test::CallResult refused =
        download(QStringLiteral("one more"), silent.url(), target(QStringLiteral("more.mp3")));
    // The text spells out 32, so it has to change together with kMaxRunningDownloads.
    EXPECT_EQ(refused.error(),
              QStringLiteral("too many downloads at once: 32 are running; wait for one to end"));
    // A refused download is not registered, so its id takes up no place and leaves nothing to
    // cancel.
    EXPECT_FALSE(manager.registeredIds().contains(QStringLiteral("one more")));

    for (qsizetype n = 0; n < kMaxRunningDownloads; ++n)
        cancel(QString::number(n));
    // A cancel is answered before the download it ends has settled. Leaving without this wait
    // would destroy the server and the results while transfers are still winding down.
    ASSERT_TRUE(waitUntil(
        [&] { return std::ranges::all_of(running, [](const auto &call) { return call->settled; }); }));
    EXPECT_EQ(temporaryFiles(), QStringList());
}

// The limit is on silence, not on the whole transfer.
TEST_F(DownloadCommandsTest, aSlowTransferThatKeepsSendingIsNotStalled) {
    // 12 pieces with 100 ms between them take about 1.2 s, four times the 0.3 s limit, while each
    // single gap stays well below it.
    const auto result =
        start(QStringLiteral("12"), bytesUrl(QStringLiteral("size=120000&chunk=10000&delay_ms=100")),
              target(QStringLiteral("slow.mp3")), &impatient);
    ASSERT_TRUE(waitUntil([&] { return result->settled; }));
    ASSERT_TRUE(result->ok) << result->error().toStdString();
    EXPECT_EQ(fileBytes(target(QStringLiteral("slow.mp3"))), patternBytes(120000));
}

// A negative length once gave negative percents and totals.
TEST_F(DownloadCommandsTest, takesANegativeContentLengthForNoLength) {
    // Connection: close lets the body end with the connection, since the length given cannot say
    // where it ends.
    const test::RawHttpServer negative("HTTP/1.1 200 OK\r\nContent-Length: -5\r\nConnection: close\r\n\r\n" +
                                       patternBytes(3000));
    const test::CallResult result =
        download(QStringLiteral("12"), negative.url(), target(QStringLiteral("odd.mp3")));
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_EQ(result.value[QStringLiteral("total_mb")], 0.0);
    for (const QJsonObject &event : eventsOf(QStringLiteral("12"))) {
        if (event[QStringLiteral("status")] == QStringLiteral("Downloading")) {
            EXPECT_TRUE(event[QStringLiteral("percent")].isNull())
                << event[QStringLiteral("percent")].toDouble();
        }
    }
    EXPECT_EQ(fileBytes(target(QStringLiteral("odd.mp3"))), patternBytes(3000));
}

// song.mp3 and song.m4a once both wrote song.tmp: one failed, the other completed with wrong bytes.
TEST_F(DownloadCommandsTest, givesEachDownloadATemporaryFileOfItsOwn) {
    // The three sizes differ so that a finished file tells which download wrote it. They make 19,
    // 13 and 7 pieces at 20 ms each, which keeps the transfers overlapping.
    const auto mp3 =
        start(QStringLiteral("1"), bytesUrl(QStringLiteral("size=300000&chunk=16384&delay_ms=20")),
              target(QStringLiteral("song.mp3")));
    const auto m4a =
        start(QStringLiteral("2"), bytesUrl(QStringLiteral("size=200000&chunk=16384&delay_ms=20")),
              target(QStringLiteral("song.m4a")));
    // Same target as the one before under another id: even then the two may not share a temporary
    // file.
    const auto again =
        start(QStringLiteral("3"), bytesUrl(QStringLiteral("size=100000&chunk=16384&delay_ms=20")),
              target(QStringLiteral("song.m4a")));
    // The folder is listed once each of the three has reported bytes, because by then each has its
    // temporary file and none should have finished.
    ASSERT_TRUE(waitUntil([&] {
        return hasDownloadingEvent(QStringLiteral("1")) && hasDownloadingEvent(QStringLiteral("2")) &&
               hasDownloadingEvent(QStringLiteral("3"));
    }));
    const QStringList during = temporaryFiles();
    EXPECT_EQ(during.size(), 3) << during.join(u' ').toStdString();
    // The name is the full target name, six random characters and .tmp. Keeping the extension
    // separates song.mp3 from song.m4a, and the random part separates the two downloads of
    // song.m4a.
    EXPECT_EQ(during.filter(QRegularExpression(QStringLiteral("^song\\.m4a\\.[A-Za-z0-9]{6}\\.tmp$"))).size(),
              2);
    EXPECT_EQ(during.filter(QRegularExpression(QStringLiteral("^song\\.mp3\\.[A-Za-z0-9]{6}\\.tmp$"))).size(),
              1);

    ASSERT_TRUE(waitUntil([&] { return mp3->settled && m4a->settled && again->settled; }));
    EXPECT_TRUE(mp3->ok && m4a->ok && again->ok);
    EXPECT_EQ(fileBytes(target(QStringLiteral("song.mp3"))), patternBytes(300000));
    // Both wrote song.m4a whole, one after the other: it holds one body or the other, never a mix.
    const QByteArray m4aBytes = fileBytes(target(QStringLiteral("song.m4a")));
    EXPECT_TRUE(m4aBytes == patternBytes(200000) || m4aBytes == patternBytes(100000)) << m4aBytes.size();
    EXPECT_EQ(temporaryFiles(), QStringList());
}

TEST_F(DownloadCommandsTest, cancelLogsTheAttemptAndTheRegisteredIds) {
    // Cancelling an unknown id is an ordinary false and not an error, so a caller need not know
    // whether the download has just ended.
    const test::CallResult unknown = cancel(QStringLiteral("nope"));
    EXPECT_TRUE(unknown.ok);
    EXPECT_EQ(unknown.value, false);
    EXPECT_EQ(log.lines(), (QStringList{"Trying to cancel: nope", "Current tasks: []"}));

    // Registered directly, without a transfer, so the list is known exactly and nothing but the
    // cancel removes the id.
    const auto token = manager.registerDownload(QStringLiteral("say \"hi\""));
    log.clear();
    EXPECT_EQ(cancel(QStringLiteral("say \"hi\"")).value, true);
    // The list is logged before the id is taken out, so it still shows the one being cancelled.
    // Quotes inside an id are escaped in the list but not in the first line.
    EXPECT_EQ(log.lines(),
              (QStringList{"Trying to cancel: say \"hi\"", "Current tasks: [\"say \\\"hi\\\"\"]"}));
    // Whoever holds the token learns of the cancel through it, while the registration is dropped
    // in the same call.
    EXPECT_TRUE(token->isCancelled());
    EXPECT_TRUE(manager.registeredIds().isEmpty());
}

TEST_F(DownloadCommandsTest, failsWithTheSystemTextWhenTheTargetFolderIsMissing) {
    const test::CallResult result = download(QStringLiteral("12"), bytesUrl(QStringLiteral("size=1000")),
                                             target(QStringLiteral("missing/sermon.mp3")));

    // Compared with strerror instead of a fixed text, because the wording depends on the system
    // and its language.
    EXPECT_EQ(result.error(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    // No event goes out either: the caller learns of this failure from the answer alone.
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(manager.registeredIds().isEmpty());
    EXPECT_FALSE(QDir(target(QStringLiteral("missing"))).exists()) << "no folder is created";
}

TEST_F(DownloadCommandsTest, removesTheTemporaryFileWhenItCannotBeMovedIntoPlace) {
    // A folder with the target's name lets the body arrive and makes the final move fail, since a
    // file cannot be renamed over a directory.
    ASSERT_TRUE(QDir(downloads.path()).mkdir(QStringLiteral("taken.mp3")));
    const test::CallResult result = download(QStringLiteral("12"), bytesUrl(QStringLiteral("size=1000")),
                                             target(QStringLiteral("taken.mp3")));

    EXPECT_EQ(result.error(), QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_EQ(temporaryFiles(), QStringList());
    // Fatal on purpose: last() in the next check needs a list that is not empty.
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.last()[QStringLiteral("status")], QStringLiteral("Downloading")) << "no Completed";
    EXPECT_TRUE(manager.registeredIds().isEmpty());
}

TEST_F(DownloadCommandsTest, replacesAnExistingTargetOnlyOnceTheBodyIsComplete) {
    const QString path = target(QStringLiteral("sermon.mp3"));
    writeFile(path, "the previous recording");
    // 13 pieces at 20 ms leave roughly a quarter of a second in which the old file can be looked
    // at.
    const auto result =
        start(QStringLiteral("12"), bytesUrl(QStringLiteral("size=200000&chunk=16384&delay_ms=20")), path);
    ASSERT_TRUE(waitUntil([&] { return hasDownloadingEvent(QStringLiteral("12")); }));

    // The old recording stays readable during the transfer because the new bytes go to the
    // temporary file and reach this name in one move at the end.
    EXPECT_EQ(fileBytes(path), "the previous recording");
    ASSERT_EQ(temporaryFiles().size(), 1);
    EXPECT_TRUE(temporaryFiles().first().startsWith(QStringLiteral("sermon.mp3.")));

    ASSERT_TRUE(waitUntil([&] { return result->settled; }));
    ASSERT_TRUE(result->ok) << result->error().toStdString();
    EXPECT_EQ(fileBytes(path), patternBytes(200000));
    EXPECT_EQ(temporaryFiles(), QStringList());
}

TEST_F(DownloadCommandsTest, runsDownloadsAtTheSameTime) {
    const QString slow = QStringLiteral("size=300000&chunk=16384&delay_ms=20");
    const auto first = start(QStringLiteral("1"), bytesUrl(slow), target(QStringLiteral("one.mp3")));
    const auto second = start(QStringLiteral("2"), bytesUrl(slow), target(QStringLiteral("two.mp3")));
    ASSERT_TRUE(waitUntil([&] { return first->settled && second->settled; }));

    EXPECT_TRUE(first->ok && second->ok) << first->error().toStdString() << second->error().toStdString();
    // Both were under way before either finished.
    const auto firstCompleted = std::ranges::find_if(received, [](const QJsonObject &event) {
        return event[QStringLiteral("status")] == QStringLiteral("Completed");
    });
    // Cuts the event list at the first Completed. Had the downloads run one after the other, the
    // second one's id would not appear in this part.
    const QList<QJsonObject> before(received.begin(), firstCompleted);
    for (const char *id : {"1", "2"})
        EXPECT_TRUE(std::ranges::any_of(before, [id](const QJsonObject &event) {
            return event[QStringLiteral("id")] == QLatin1String(id);
        })) << id;
    EXPECT_EQ(fileBytes(target(QStringLiteral("one.mp3"))), patternBytes(300000));
    EXPECT_EQ(fileBytes(target(QStringLiteral("two.mp3"))), patternBytes(300000));
}

TEST_F(DownloadCommandsTest, aConnectionCutPartWayFailsWithTheClientTextAndRemovesTheTemporaryFile) {
    // The cut must be noticed with an announced length, where bytes are missing, and also without
    // one, where the end of the connection must not pass for the end of the body.
    for (const QString &length : {QStringLiteral(""), QStringLiteral("&length=omit")}) {
        SCOPED_TRACE(length.toStdString());
        // Both rounds use the same id, so events of the first must not be judged with the second.
        received.clear();
        const test::CallResult result =
            download(QStringLiteral("12"), bytesUrl(QStringLiteral("size=1000000&cut_after=300000") + length),
                     target(QStringLiteral("cut.mp3")));

        EXPECT_EQ(result.error(), QStringLiteral("Connection closed"));
        // No Failed or Cancelled event follows: the break is told by the answer alone.
        for (const QJsonObject &event : received)
            EXPECT_EQ(event[QStringLiteral("status")], QStringLiteral("Downloading"));
        // How much was read before the break was seen is a matter of timing, so an empty list is
        // allowed, and 300000 / 1048576, about 0.286, is just the upper limit.
        if (!received.isEmpty()) {
            EXPECT_LE(received.last()[QStringLiteral("downloaded_mb")].toDouble(), 300000 / 1048576.0);
        }
        EXPECT_EQ(temporaryFiles(), QStringList());
        EXPECT_FALSE(QFile::exists(target(QStringLiteral("cut.mp3"))));
        EXPECT_TRUE(manager.registeredIds().isEmpty());
    }
}

TEST_F(DownloadCommandsTest, followsARedirectAndJudgesTheAnswerItLeadsTo) {
    const test::RawHttpServer toBytes(
        test::RawHttpServer::redirectTo(bytesUrl(QStringLiteral("size=1000")).toUtf8()));
    const test::CallResult moved =
        download(QStringLiteral("12"), toBytes.url(), target(QStringLiteral("moved.mp3")));
    ASSERT_TRUE(moved.ok) << moved.error().toStdString();
    EXPECT_EQ(fileBytes(target(QStringLiteral("moved.mp3"))), patternBytes(1000));
    // The total is that of the answer finally reached, 1000 bytes; the redirect's own head does
    // not count.
    EXPECT_EQ(moved.value[QStringLiteral("total_mb")], 1000 / 1048576.0);

    const test::RawHttpServer toMissing(
        test::RawHttpServer::redirectTo((server->baseUrl() + QStringLiteral("/test/status/404")).toUtf8()));
    const test::CallResult missing =
        download(QStringLiteral("13"), toMissing.url(), target(QStringLiteral("gone.mp3")));
    EXPECT_EQ(missing.error(), QStringLiteral("Upstream error"));
    // One event, as for a direct 404, with the code of the page reached and not that of the
    // redirect.
    ASSERT_EQ(eventsOf(QStringLiteral("13")).size(), 1);
    EXPECT_EQ(eventsOf(QStringLiteral("13")).first()[QStringLiteral("status")],
              QJsonObject({{"Failed", "Upstream error: 404 Not Found"}}));
}

TEST_F(DownloadCommandsTest, refusesBeforeStartingWhatCannotBeDownloaded) {
    // The path ends in a slash, so no file name is left after the last separator.
    const test::CallResult noName = download(QStringLiteral("12"), bytesUrl(QStringLiteral("size=10")),
                                             downloads.path() + QStringLiteral("/"));
    EXPECT_EQ(noName.error(),
              QStringLiteral("fileFullPath must name a file, not a folder: `%1/`").arg(downloads.path()));

    // Only http and https: a local file is not downloaded.
    const test::CallResult localFile = download(QStringLiteral("13"), QStringLiteral("file:///etc/hostname"),
                                                target(QStringLiteral("copy")));
    EXPECT_EQ(localFile.error(), QStringLiteral("Protocol \"file\" is unknown"));
    EXPECT_FALSE(QFile::exists(target(QStringLiteral("copy"))));

    // Port 1 on the local machine is expected to have no listener, so the connection is refused at
    // once.
    const test::CallResult refused = download(
        QStringLiteral("14"), QStringLiteral("http://127.0.0.1:1/a.mp3"), target(QStringLiteral("a.mp3")));
    EXPECT_EQ(refused.error(), QStringLiteral("Connection refused"));

    // Shared by the three refusals: whichever step they fail at, no event and no registered id
    // remains.
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(manager.registeredIds().isEmpty());
    EXPECT_TRUE(QDir(downloads.path()).isEmpty());
}

// A page once replaced ~/.bashrc and the shipped common.db through fileFullPath.
TEST_F(DownloadCommandsTest, refusesTargetsOutsideTheDownloadsFolder) {
    QTemporaryDir outside;
    // A link inside the downloads folder that leads out of it: a path through it looks allowed
    // until the link is resolved.
    QFile::link(outside.path(), target(QStringLiteral("escape")));
    // The first three rows aim at the outside folder directly, through .. and through the link.
    // The relative path has no folder to be judged against. In the NUL row a C call would stop
    // reading at song.mp3, while the whole text leads through the link, so control characters are
    // refused outright.
    const struct {
        QString path;
        const char *refusal;
    } cases[] = {
        {outside.filePath(QStringLiteral(".bashrc")), "forbidden path"},
        {target(QStringLiteral("../")) + QFileInfo(outside.path()).fileName() + "/.bashrc", "forbidden path"},
        {target(QStringLiteral("escape/.bashrc")), "forbidden path"},
        {QStringLiteral("song.mp3"), "path must be absolute"},
        {target(QStringLiteral("song.mp3")) + QChar(0) + "/../../escape/.bashrc", "control character"},
        {target(QStringLiteral("song\x1b.mp3")), "control character"},
    };
    for (const auto &c : cases) {
        const test::CallResult result =
            download(QStringLiteral("12"), bytesUrl(QStringLiteral("size=10")), c.path);
        // Each row fixes the kind of refusal by a fragment and leaves the rest of the message
        // free.
        EXPECT_TRUE(result.error().contains(QLatin1String(c.refusal))) << result.error().toStdString();
    }
    // Checked once after the loop: the list is not cleared between rows, so an event from any of
    // them would still be in it.
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(manager.registeredIds().isEmpty());
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

}  // namespace
}  // namespace tobrenn
