/*
 * Tests the address through which pages read media files, at three depths. The first tests call
 * the handler's decision directly with a method, an address and an initiator; the next load a page
 * in the web engine and read ranges with a script; the last play a recording and seek in it. All
 * share one tree of folders, and in the engine tests a recorder sits in front of the handler, so
 * requests pass through it and their Range headers can be inspected. Handlers are installed on the
 * page's profile before a page is loaded.
 */
#include "shell/media_scheme_handler.h"
#include "shell/asset_scheme_handler.h"
#include "shell/base_directories.h"
#include "support/test_files.h"
#include "support/web_page.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

using Job = QWebEngineUrlRequestJob;

const QUrl kAppOrigin = AssetSchemeHandler::origin();
// The in-engine tests allow this origin in place of the app's, because their page is itself loaded
// from the media address.
const QUrl kMediaOrigin(QStringLiteral("tobrenn-media://files"));

// Byte i is i % 251: any piece of the body tells where it came from.
QByteArray counting(qsizetype size) {
    // The bytes start undefined, and the loop sets each of them.
    QByteArray bytes(size, Qt::Uninitialized);
    // Byte 400 is 149 and byte 990 is 237. Since 251 is not a power of two, a piece shifted by 256
    // or 4096 bytes does not look the same.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono) that a player decodes and can seek
// in: 417 bytes, 26 ms each.
QByteArray silentMp3(qsizetype size) {
    QByteArray frame(417, '\0');
    // These four bytes are the frame header; the rest of the frame stays zero and decodes as
    // silence.
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0xc0);
    // Rounds down to whole frames: 20 MiB gives 50291 frames, or 20971347 bytes, so the size of
    // the result and not the size asked for is the one to compare with.
    return frame.repeated(size / frame.size());
}

// A home with Downloads, the media tree in it, the reader's own download beside the tree and an
// "outside" folder beside the home.
class MediaAddressTest : public ::testing::Test {
protected:
    MediaAddressTest() {
        const QString root = QFileInfo(temp.path()).canonicalFilePath();
        outside = root + "/outside";
        // An empty music folder is passed on purpose: the media tree used here lies under
        // Downloads.
        directories = BaseDirectories::fromUserFolders({.home = root + "/home",
                                                        .dataHome = root + "/home/.local/share",
                                                        .download = root + "/home/Downloads",
                                                        .music = {}},
                                                       "com.prophettobrenn.org", {});
        media = directories.download + "/Alvectobrenn";
        // The space and the ampersand make the name differ from its address, so a handler that
        // forgot to decode would not find the file.
        sermon = media + "/Sermons/fr/fr/Le sermon & 12.mp3";
    }

    // Kept out of the constructor so that a test can build a handler before the tree exists.
    void makeFiles() {
        test::writeFile(sermon, counting(1000));
        test::writeFile(media + "/Others/fr/fr/pdf/Notes.PDF", "%PDF-1.4\n");
        test::writeFile(media + "/notes.txt", "notes");
        test::writeFile(directories.download + "/setup.run", "the reader's own download");
        test::writeFile(outside + "/secret.mp3", "outside");
        // An empty folder inside the tree, for requests that name a folder instead of a file.
        QDir().mkpath(media + "/Hymns");
        // Two links lead out of the tree, one to a folder and one to a file, and a third stays
        // inside it. Refusing all links would fail the third; trusting them would serve the first
        // two.
        QFile::link(outside, media + "/escape");
        QFile::link(outside + "/secret.mp3", media + "/Others/secret.mp3");
        QFile::link(sermon, media + "/Others/same.mp3");
    }

    QTemporaryDir temp;
    QString outside;
    BaseDirectories directories;
    QString media;
    QString sermon;
    const QString sermonAddress = QStringLiteral("Sermons/fr/fr/Le%20sermon%20%26%2012.mp3");
};

TEST_F(MediaAddressTest, servesOnlyRegularFilesOfTheMediaTreeToThePage) {
    makeFiles();
    const MediaSchemeHandler handler(directories, kAppOrigin);
    const auto address = [](const QString &path) { return QUrl(MediaSchemeHandler::baseAddress() + path); };
    // A wrong method or initiator is denied, while an address that leads to no servable file is
    // reported as not found. The climbing rows aim at a file that exists: "..%2Fsetup.run" decodes
    // to the reader's download beside the tree, and the four encoded steps up from Sermons/fr/fr
    // end at the same file. Its refusal therefore comes from the boundary and not from absence.
    const struct {
        QByteArray method;
        QUrl url;
        QUrl initiator;
        Job::Error refusal;
        QString path;  // served, when not refused
        QByteArray type;
    } cases[] = {
        {"GET", address(sermonAddress), kAppOrigin, Job::NoError, sermon, "audio/mpeg"},
        {"GET", address("Others/fr/fr/pdf/Notes.PDF"), kAppOrigin, Job::NoError,
         media + "/Others/fr/fr/pdf/Notes.PDF", "application/pdf"},
        {"GET", address("notes.txt"), kAppOrigin, Job::NoError, media + "/notes.txt",
         "application/octet-stream"},
        {"GET", address("Others/same.mp3"), kAppOrigin, Job::NoError, sermon, "audio/mpeg"},  // a link inside
        {"HEAD", address(sermonAddress), kAppOrigin, Job::RequestDenied, {}, {}},
        {"POST", address(sermonAddress), kAppOrigin, Job::RequestDenied, {}, {}},
        {"GET", address(sermonAddress), QUrl("https://www.youtube.com"), Job::RequestDenied, {}, {}},
        {"GET", address(sermonAddress), QUrl("tobrenn://elsewhere"), Job::RequestDenied, {}, {}},
        {"GET", address(sermonAddress), QUrl(), Job::RequestDenied, {}, {}},
        {"GET", QUrl("tobrenn-media://other/" + sermonAddress), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address(""), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("Hymns"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("absent.mp3"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("../setup.run"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("..%2Fsetup.run"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("Sermons/%2E%2E/%2E%2E/setup.run"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("Sermons/fr/fr/..%2F..%2F..%2F..%2Fsetup.run"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("%2F" + outside.mid(1) + "/secret.mp3"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("escape/secret.mp3"), kAppOrigin, Job::UrlNotFound, {}, {}},  // a folder link out
        {"GET", address("Others/secret.mp3"), kAppOrigin, Job::UrlNotFound, {}, {}},  // a file link out
        {"GET", address("notes.txt%00.mp3"), kAppOrigin, Job::UrlNotFound, {}, {}},
        {"GET", address("Sermons%0A.mp3"), kAppOrigin, Job::UrlNotFound, {}, {}},
    };
    for (const auto &c : cases) {
        const MediaSchemeHandler::Decision decision = handler.decide(c.method, c.url, c.initiator);
        const std::string what = c.method.toStdString() + ' ' + c.url.toString().toStdString();
        EXPECT_EQ(decision.refusal, c.refusal) << what;
        // For a refused request the expected path and type are empty, so a decision cannot name a
        // file it will not serve. For the inner link the path is the link's target.
        EXPECT_EQ(decision.path, c.path) << what;
        EXPECT_EQ(decision.mimeType, c.type) << what;
    }
}

TEST_F(MediaAddressTest, namesTheTypeOfEachMediaExtension) {
    // The last extension alone decides, whatever its case: a.MP3 is audio, but a.mp3.exe is not.
    // HTML gets the neutral type, so it is not served as a page.
    const struct {
        const char *name;
        const char *type;
    } cases[] = {
        {"a.mp3", "audio/mpeg"},
        {"a.MP3", "audio/mpeg"},
        {"a.m4a", "audio/mp4"},
        {"a.mp4", "video/mp4"},
        {"a.ogg", "audio/ogg"},
        {"a.wav", "audio/wav"},
        {"a.pdf", "application/pdf"},
        {"a.html", "application/octet-stream"},
        {"a", "application/octet-stream"},
        {"a.mp3.exe", "application/octet-stream"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MediaSchemeHandler::mimeTypeOf(c.name), QByteArray(c.type)) << c.name;
}

// The media tree is made with the first download, after the program has started.
TEST_F(MediaAddressTest, findsFilesOfATreeMadeAfterItStarted) {
    const MediaSchemeHandler handler(directories, kAppOrigin);
    const QUrl url(MediaSchemeHandler::baseAddress() + sermonAddress);
    // Asks once while nothing exists, then again through the same handler: neither the missing
    // folder nor the first answer may be remembered.
    EXPECT_EQ(handler.decide("GET", url, kAppOrigin).refusal, Job::UrlNotFound);
    makeFiles();
    EXPECT_EQ(handler.decide("GET", url, kAppOrigin).path, sermon);
}

TEST_F(MediaAddressTest, servesNothingWithoutAKnownHome) {
    makeFiles();
    // A home of "/" counts as unknown. The Downloads folder given here is real and holds the
    // sermon, so the refusal is due to the home alone.
    const BaseDirectories unknown = BaseDirectories::fromUserFolders(
        {.home = "/", .dataHome = "/.local/share", .download = directories.download, .music = {}}, "x", {});
    const MediaSchemeHandler handler(unknown, kAppOrigin);
    EXPECT_EQ(
        handler.decide("GET", QUrl(MediaSchemeHandler::baseAddress() + sermonAddress), kAppOrigin).refusal,
        Job::UrlNotFound);
}

// Notes the Range header of every request before the handler under test answers it, and puts the
// test's page on the origin it is given: an address whose path is /page.html gets the page.
class RecordingHandler final : public QWebEngineUrlSchemeHandler {
public:
    // Keeps a reference to the handler, which must outlive this object.
    RecordingHandler(QWebEngineUrlSchemeHandler &handler, QByteArray page)
        : m_handler(handler), m_page(std::move(page)) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override {
        // The page's own load is answered here and leaves no entry in ranges.
        if (job->requestUrl().path() == u"/page.html")
            return m_page.requestStarted(job);
        // A request without the header adds an empty entry, so there is one entry for each request
        // passed on.
        ranges << job->requestHeaders().value("Range");
        m_handler.requestStarted(job);
    }

    QByteArrayList ranges;

private:
    QWebEngineUrlSchemeHandler &m_handler;
    test::PageSource m_page;
};

// Reads an address with XMLHttpRequest; `answer` holds what came back once it is there.
constexpr char kRequestPage[] = R"(<!doctype html><script>
window.read = (path, range, method) => {
  window.answer = undefined;
  const request = new XMLHttpRequest();
  request.open(method || 'GET', path);
  request.responseType = 'arraybuffer';
  if (range) request.setRequestHeader('Range', range);
  request.onload = () => {
    const bytes = new Uint8Array(request.response);
    window.answer = { status: request.status, contentRange: request.getResponseHeader('Content-Range') || '',
      type: request.getResponseHeader('Content-Type') || '', length: bytes.length,
      first: bytes.length ? bytes[0] : -1, last: bytes.length ? bytes[bytes.length - 1] : -1,
      sum: bytes.reduce((total, byte) => (total + byte) % 1000000007, 0) };
  };
  request.onerror = () => { window.answer = { status: 0 }; };
  request.send();
};
</script>)";

// The web engine's own range handling, through the handler: the page reads from the media
// address's own origin, as only a page of that origin may.
class MediaAddressInEngineTest : public MediaAddressTest {
protected:
    void SetUp() override {
        // The files and the handler must be in place before the load, because the page itself
        // comes from the media address through the recorder.
        makeFiles();
        page.profile().installUrlSchemeHandler(MediaSchemeHandler::kScheme, &recorder);
        ASSERT_TRUE(page.load(QUrl(MediaSchemeHandler::baseAddress() + "page.html")));
    }
    // The profile does not own the handlers, so they are taken out while they still exist.
    void TearDown() override { page.profile().removeAllUrlSchemeHandlers(); }

    QVariantMap read(const QString &path, const QString &range = {},
                     const QString &method = QStringLiteral("GET")) {
        // The script clears window.answer before it sends, so the result of an earlier read cannot
        // be taken for this one. An empty range becomes an empty string, which the script treats
        // as no header at all.
        page.evaluate(QStringLiteral("read(%1, %2, %3)").arg(quoted(path), quoted(range), quoted(method)));
        return page.valueOf(QStringLiteral("window.answer")).toMap();
    }
    static QString quoted(const QString &text) {
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would be doubled too and the quote would end the string early.
        return u'"' +
               QString(text).replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\"")) +
               u'"';
    }

    // The recorder below refers to this handler, so it is declared first.
    MediaSchemeHandler handler{directories, kMediaOrigin};
    RecordingHandler recorder{handler, kRequestPage};
    test::WebPage page;
};

qint64 sumOf(const QByteArray &bytes) {
    qint64 sum = 0;
    for (const char byte : bytes)
        sum = (sum + static_cast<unsigned char>(byte)) % 1000000007;
    return sum;
}

TEST_F(MediaAddressInEngineTest, answersRangesWithTheirBytes) {
    const QByteArray body = counting(1000);
    // Both ends are inclusive: 400-599 is 200 bytes. An end past the file is cut to its last byte,
    // 999, and "bytes=-10" means the last ten bytes, 990 to 999.
    const struct {
        const char *range;
        int status;
        const char *contentRange;
        qsizetype first;
        qsizetype last;
    } cases[] = {
        {"", 200, "", 0, 999},
        {"bytes=400-599", 206, "bytes 400-599/1000", 400, 599},
        {"bytes=900-", 206, "bytes 900-999/1000", 900, 999},
        {"bytes=0-", 206, "bytes 0-999/1000", 0, 999},
        {"bytes=990-5000", 206, "bytes 990-999/1000", 990, 999},
        // The engine sent the first bytes of the file under a suffix range's Content-Range.
        {"bytes=-10", 206, "bytes 990-999/1000", 990, 999},
    };
    for (const auto &c : cases) {
        const QVariantMap answer = read(sermonAddress, c.range);
        const QByteArray expected = body.mid(c.first, c.last - c.first + 1);
        EXPECT_EQ(answer["status"].toInt(), c.status) << c.range;
        EXPECT_EQ(answer["contentRange"].toString(), QString::fromLatin1(c.contentRange)) << c.range;
        EXPECT_EQ(answer["type"].toString(), QStringLiteral("audio/mpeg")) << c.range;
        EXPECT_EQ(answer["length"].toLongLong(), expected.size()) << c.range;
        // The first byte shows where the body was read from: for the suffix range it must be 237,
        // while a body taken from the start of the file would begin with 0.
        EXPECT_EQ(answer["first"].toInt(), static_cast<unsigned char>(expected.front())) << c.range;
        EXPECT_EQ(answer["sum"].toLongLong(), sumOf(expected)) << c.range;
    }
}

// A range past the end made Qt 6.4's web engine crash the whole program.
TEST_F(MediaAddressInEngineTest, refusesWhatItCannotServeAndKeepsServing) {
    // Offset 1000 is the first one past a file of 1000 bytes, and "bytes=-0" asks for its last
    // zero bytes. The other rows give several ranges at once, a space before the number, a method
    // other than GET, and addresses that are refused whatever the range.
    const struct {
        QString path;
        const char *range;
        const char *method;
    } cases[] = {
        {sermonAddress, "bytes=1000-", "GET"},
        {sermonAddress, "bytes=5000-6000", "GET"},
        {sermonAddress, "bytes=-0", "GET"},
        {sermonAddress, "bytes=0-1,3-4", "GET"},
        {sermonAddress, "bytes= 2000-", "GET"},
        {sermonAddress, "", "HEAD"},
        {"absent.mp3", "", "GET"},
        {"Hymns", "", "GET"},
        {"..%2Fsetup.run", "", "GET"},
        {"Others/secret.mp3", "", "GET"},
    };
    for (const auto &c : cases) {
        const QVariantMap answer = read(c.path, c.range, c.method);
        // Status 0 is what the script stores when the request fails without a response; an error
        // status is just as good.
        EXPECT_TRUE(answer["status"].toInt() == 0 || answer["status"].toInt() >= 400)
            << c.path.toStdString() << ' ' << c.range << ' ' << c.method << ": " << answer["status"].toInt();
        // After such a failure the answer has no length field, which also reads as 0.
        EXPECT_EQ(answer["length"].toLongLong(), 0) << c.path.toStdString() << ' ' << c.range;
        // A full read after each refusal shows that the handler and the engine still work.
        EXPECT_EQ(read(sermonAddress)["length"].toLongLong(), 1000) << "after " << c.range;
    }
}

// The body reaches the page in the pieces it reads, never whole in the program: a 64 MiB file
// (sparse, so it costs no disk) adds far less than its size to the peak memory of the process.
TEST_F(MediaAddressInEngineTest, streamsALargeFileWithBoundedMemory) {
    constexpr qint64 kSize = 64 * 1024 * 1024;
    const QString large = media + "/Sermons/fr/fr/large.mp3";
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Extending the file leaves a hole that reads as zeros, which is why the sum expected
        // below is 0; the length check is what proves that the bytes arrived.
        ASSERT_TRUE(file.resize(kSize));
    }
    // Picks one number out of the process status: a line like "VmRSS:  1234 kB" gives 1234. A
    // field that is not found would give 0.
    const auto statusKiB = [](const char *field) {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        const QRegularExpression line(QStringLiteral("%1:\\s+(\\d+) kB").arg(QLatin1String(field)));
        return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
    };
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clearRefs.open(QIODevice::WriteOnly));
    ASSERT_EQ(clearRefs.write("5"), 1);  // restarts the peak (VmHWM) from the present size
    clearRefs.close();
    // Taken after the peak is restarted, so the growth measured below belongs to the read and not
    // to earlier tests.
    const qint64 before = statusKiB("VmRSS");

    const QVariantMap answer = read(QStringLiteral("Sermons/fr/fr/large.mp3"));
    ASSERT_EQ(answer["status"].toInt(), 200);
    EXPECT_EQ(answer["length"].toLongLong(), kSize);
    EXPECT_EQ(answer["sum"].toLongLong(), 0);
    const qint64 extraKiB = statusKiB("VmHWM") - before;
    // Both figures are in KiB and cover this process alone. The limit is 16 MiB, a quarter of the
    // file, which leaves room for buffers but not for the whole body.
    EXPECT_LT(extraKiB, 16 * 1024) << "the peak grew by " << extraKiB << " KiB while serving 64 MiB";
}

// The page plays a recording from the media address and seeks in it: the engine asks for the
// middle of the file with a range instead of reading it all.
class MediaAddressPlaybackTest : public MediaAddressTest {
protected:
    void SetUp() override {
        test::writeFile(media + "/Sermons/fr/fr/long.mp3", recording);
        // Two schemes are needed here: the page comes from the app's address and the audio from
        // the media address, as in a request across origins.
        page.profile().installUrlSchemeHandler(AssetSchemeHandler::kScheme, &appPage);
        page.profile().installUrlSchemeHandler(MediaSchemeHandler::kScheme, &recorder);
    }
    void TearDown() override { page.profile().removeAllUrlSchemeHandlers(); }

    QString play(const QUrl &pageAddress) {
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // noted and the outcome is still read.
        EXPECT_TRUE(page.load(pageAddress));
        return page.valueOf(QStringLiteral("window.outcome")).toString();
    }

    const QByteArray recording = silentMp3(20 * 1024 * 1024);  // 21 minutes
    MediaSchemeHandler handler{directories, kAppOrigin};
    // Gets an empty page, since the page under test is served by appPage.
    RecordingHandler recorder{handler, {}};
    // The script waits for "playing" through a promise made before play() is called, so the event
    // cannot be missed. A media error also sets the outcome, so a refused file gives a result to
    // read and does not just leave the outcome unset.
    test::PageSource appPage{R"(<!doctype html><script>
const audio = new Audio();
const next = (event) => new Promise((resolve) => audio.addEventListener(event, resolve, { once: true }));
audio.addEventListener('error', () => { window.outcome = 'error ' + audio.error.code; });
(async () => {
  audio.src = 'tobrenn-media://files/Sermons/fr/fr/long.mp3';
  await next('loadedmetadata');
  const playing = next('playing');
  await audio.play();
  await playing;
  audio.currentTime = audio.duration / 2;
  await next('seeked');
  window.outcome = 'played, then at ' + Math.round(100 * audio.currentTime / audio.duration) + '%';
})();
</script>)"};
    test::WebPage page;
};

TEST_F(MediaAddressPlaybackTest, playsAndSeeksToTheMiddleWithARange) {
    EXPECT_EQ(play(QUrl(QStringLiteral("tobrenn://app/index.html"))), QStringLiteral("played, then at 50%"));
    // Matches open ranges such as "bytes=10485760-" and captures where they start.
    const QRegularExpression from(QStringLiteral("^bytes=(\\d+)-$"));
    qint64 furthest = -1;
    for (const QByteArray &range : recorder.ranges)
        furthest = std::max(furthest, from.match(QString::fromLatin1(range)).captured(1).toLongLong());
    // Half the duration is about half the bytes, since the frames are all the same size. The start
    // may lie between 40% and 60% of the file, roughly 8.4 to 12.6 million, because the engine
    // picks the exact offset. Headers that do not match count as 0 and cannot raise the maximum.
    EXPECT_GT(furthest, recording.size() * 4 / 10) << recorder.ranges.join(' ').toStdString();
    EXPECT_LT(furthest, recording.size() * 6 / 10) << recorder.ranges.join(' ').toStdString();
}

// An outside page in a frame (the video player's, say) must not reach the reader's files.
TEST_F(MediaAddressPlaybackTest, refusesAPageOfAnotherOrigin) {
    // The same script runs under the app's scheme but with another host, so the initiator is the
    // one thing that differs from the playing case.
    EXPECT_TRUE(play(QUrl(QStringLiteral("tobrenn://elsewhere/index.html"))).startsWith(u"error"));
}

}  // namespace
}  // namespace tobrenn
