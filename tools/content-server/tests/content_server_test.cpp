/*
 * Exercises a content server mostly over real HTTP connections: the fixtures fill a temporary
 * folder, start the server inside this process and compare its answers with the files on disk or
 * with freshly generated sample media. ContentServerTest works on one listener, while
 * SampleMediaTest adds a second one for media and steers its faults through the first.
 * checkFaultKnobs and checkIfRange are shared, which holds signed files and sample media to the
 * same behaviour. The StreamPieces tests leave out the network and call the body provider
 * directly, and one test runs the built program as a process of its own.
 */
#include "content_server.h"
#include "byte_streams.h"
#include "media_address.h"
#include "sample_media.h"
#include "support/sqlite_fixture.h"
#include "support/test_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <string>

namespace tobrenn::contentserver {
namespace {

using test::createDatabase;
using test::readFile;
using test::writeFile;

// Tests write this text to a file that must not be served and then search the answers for it, so
// the wording must not occur in a normal error body.
const QByteArray kSecret = "not for the network";

// The byte at offset i is i % 251. As 251 is an odd prime, no power-of-two buffer size is a
// multiple of it, so a block repeated, lost or read from such a wrong offset changes the bytes.
// The server's /test/bytes body is expected to follow the same formula.
QByteArray pattern(quint64 size) {
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (quint64 i = 0; i < size; ++i)
        bytes[qsizetype(i)] = char(i % 251);
    return bytes;
}

// Dereferences the result, so the request must have been answered. A body that is not JSON comes
// out as an empty object, whose fields then read as undefined and fail the caller's comparison.
QJsonValue json(const httplib::Result &result) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The path and query of an absolute address, as a client on the same host sends it.
std::string target(const QString &address) {
    return QUrl(address)
        .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded)
        .toStdString();
}

// The detour through QVariant gives the number 2 and the text "2" the same form. The order of the
// records is kept, so comparing the lists also checks the sorting.
QStringList ids(const QJsonArray &records) {
    QStringList values;
    for (const QJsonValue &record : records)
        values.append(record.toObject().value("id").toVariant().toString());
    return values;
}

// One answer as the client saw it, body included even when the connection broke.
struct Seen {
    // Stays false when the body is cut short or the read times out, although status, headers and
    // part of the body may be filled in.
    bool whole = false;  // the answer arrived complete
    int status = 0;
    httplib::Headers headers;
    QByteArray body;

    // A header that was not sent reads as empty text, which the callers use to check that it is
    // absent.
    std::string header(const std::string &key) const {
        const auto found = headers.find(key);
        return found == headers.end() ? std::string() : found->second;
    }
};

// Collects status, headers and body through callbacks while they arrive, because a failed httplib
// result carries no response to look at afterwards. Returning true from a callback lets the
// transfer go on.
Seen fetch(httplib::Client &client, const std::string &target, const httplib::Headers &headers = {}) {
    Seen seen;
    const httplib::Result answer = client.Get(
        target, headers,
        [&](const httplib::Response &response) {
            seen.status = response.status;
            seen.headers = response.headers;
            return true;
        },
        [&](const char *data, size_t length) {
            seen.body.append(data, qsizetype(length));
            return true;
        });
    seen.whole = bool(answer);
    return seen;
}

// Every fault a file's answer can be given, on one file: `setFault` sets the knobs of its query
// ("" restores the normal answer), `file` is the file's address on `client`.
void checkFaultKnobs(httplib::Client &client, const std::function<int(const std::string &)> &setFault,
                     const std::string &file, const QByteArray &whole) {
    // The file must be longer than 5000 bytes: the range cases start at byte 1000 and the stall
    // check compares the first 5000.
    const std::string size = std::to_string(whole.size());
    // One fault with one request, and the answer expected for the pair. An empty contentRange
    // means that the header must not be sent.
    struct Case {
        std::string knobs;
        httplib::Headers request;
        int status;
        std::string contentRange;
        QByteArray body;
    };
    const std::vector<Case> cases = {
        {"status=503", {}, 503, "", "status 503\n"},
        {"status=500", {{"Range", "bytes=10-"}}, 500, "", "status 500\n"},
        {"length=omit", {}, 200, "", whole},
        {"length=omit",
         {{"Range", "bytes=1000-"}},
         206,
         "bytes 1000-" + std::to_string(whole.size() - 1) + "/" + size,
         whole.mid(1000)},
        {"ranges=ignore", {{"Range", "bytes=1000-"}}, 200, "", whole},
        {"chunk=999&delay_ms=1",
         {{"Range", "bytes=1000-"}},
         206,
         "bytes 1000-" + std::to_string(whole.size() - 1) + "/" + size,
         whole.mid(1000)},
        {"", {{"Range", "bytes=" + size + "-"}}, 416, "bytes */" + size, ""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.knobs + " " + (test.request.empty() ? "" : test.request.begin()->second));
        // A failed ASSERT returns from this helper only, and the calling test carries on after it.
        ASSERT_EQ(setFault(test.knobs), 204);
        const Seen seen = fetch(client, file, test.request);
        EXPECT_TRUE(seen.whole);
        EXPECT_EQ(seen.status, test.status);
        EXPECT_EQ(seen.header("Content-Range"), test.contentRange);
        // Compared inside EXPECT_TRUE so that a failure prints at most 100 bytes and not two whole
        // bodies.
        EXPECT_TRUE(seen.body == test.body) << seen.body.left(100).toStdString();
        // Compares two truth values: the length must be absent for length=omit and present in the
        // other rows, the error answers included.
        EXPECT_EQ(seen.header("Content-Length").empty(), test.knobs == "length=omit");
    }

    // The request asks for a range, yet the answer must be a complete HTML page with status 200,
    // like a portal page that takes the place of a download.
    ASSERT_EQ(setFault("body=html"), 204);
    const Seen html = fetch(client, file, {{"Range", "bytes=10-"}});
    EXPECT_EQ(html.status, 200);
    // rfind with position 0 tests for a prefix, so a charset after the type is accepted.
    EXPECT_EQ(html.header("Content-Type").rfind("text/html", 0), 0u) << html.header("Content-Type");
    EXPECT_TRUE(html.body.startsWith("<!DOCTYPE html>\n<html") && html.body.size() > 200)
        << html.body.toStdString();
    // The announced length has to be that of the page, not that of the file it replaces.
    EXPECT_EQ(html.header("Content-Length"), std::to_string(html.body.size()));

    // The Location is the address just asked for, so a client that follows it never arrives.
    // httplib does not follow redirects by default, which lets the test see the 302 itself.
    ASSERT_EQ(setFault("redirect=loop"), 204);
    const Seen redirect = fetch(client, file);
    EXPECT_EQ(redirect.status, 302);
    EXPECT_EQ(redirect.header("Location"), file);

    // A stalled body keeps its connection open: the client gives up, not the server.
    ASSERT_EQ(setFault("stall_after=5000&chunk=1000"), 204);
    // One second keeps the wait for the stalled body short. Afterwards the timeout is ten seconds,
    // also for a client whose fixture had set another value.
    client.set_read_timeout(1);
    const Seen stalled = fetch(client, file);
    client.set_read_timeout(10);
    EXPECT_FALSE(stalled.whole);
    EXPECT_EQ(stalled.status, 200);
    // With chunks of 1000 the stall comes after five pieces, and everything sent before it must
    // have reached the client.
    EXPECT_TRUE(stalled.body == whole.first(5000)) << stalled.body.size();

    // Clearing the fault also matters to the callers, which go on to run checkIfRange on the same
    // file.
    ASSERT_EQ(setFault(""), 204);
    const Seen restored = fetch(client, file);
    EXPECT_TRUE(restored.whole && restored.body == whole);
}

// A Range request with If-Range: honoured only for the body's own validator.
void checkIfRange(httplib::Client &client, const std::string &file, const QByteArray &whole) {
    const Seen plain = fetch(client, file);
    const std::string etag = plain.header("ETag");
    const std::string lastModified = plain.header("Last-Modified");
    // A weak validator would start with W/, so a quote as the first character shows that the ETag
    // is a strong one, as If-Range requires.
    ASSERT_EQ(etag.front(), '"') << "a strong ETag: " << etag;
    ASSERT_FALSE(lastModified.empty());
    EXPECT_EQ(plain.header("Accept-Ranges"), "bytes");
    // 206 means that the validator still holds and the rest of the file may be sent; 200 means
    // that the client must start again with the whole body. The weak form of the right ETag counts
    // as no match, and so does a date other than the file's own.
    const struct {
        std::string ifRange;
        int status;
    } cases[] = {{etag, 206},
                 {lastModified, 206},
                 {"\"another\"", 200},
                 {"W/" + etag, 200},
                 {"Mon, 01 Jan 2001 00:00:00 GMT", 200}};
    for (const auto &[ifRange, status] : cases) {
        SCOPED_TRACE(ifRange);
        const Seen seen = fetch(client, file, {{"Range", "bytes=100-"}, {"If-Range", ifRange}});
        EXPECT_EQ(seen.status, status);
        // From byte 100 on for a 206, everything for a 200: a client appending to a partial file
        // relies on the status matching the body.
        EXPECT_TRUE(seen.body == (status == 206 ? whole.mid(100) : whole));
        EXPECT_EQ(seen.header("ETag"), etag);
    }
}

// Gives each test its own server over a temporary folder that holds content/ and updates/, with
// two databases, one package and its signature file. No manifest.json and no messages.json are
// written here, and some tests depend on that.
class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests need not
        // check the folder again.
        ASSERT_TRUE(root.isValid());
        // The insertion order common, fr-fr, en-en, cn-zh is what the release list test expects
        // back, whatever order its query uses.
        createDatabase(content("common/common.db"),
                       {"CREATE TABLE langue_last_updateds (id INTEGER PRIMARY KEY, langue TEXT,"
                        " updated_at TEXT)",
                        "INSERT INTO langue_last_updateds (langue, updated_at) VALUES"
                        " ('common', '2025-01-10T08:00:00.000Z'),"
                        " ('fr-fr', '2025-01-11T08:00:00.000Z'),"
                        " ('en-en', '2025-01-12T08:00:00.000Z'),"
                        " ('cn-zh', '2025-01-13T08:00:00.000Z')"});
        createDatabase(content("fr/zefira_fr.db"),
                       {"CREATE TABLE sermons (id INTEGER PRIMARY KEY, title TEXT)",
                        "INSERT INTO sermons (title) VALUES ('Premier'), ('Second')"});
        writeFile(root.filePath("secret.txt"), kSecret);
        writeFile(updates("pkg-1.2.0.tar.gz"), "package bytes");
        writeFile(updates("pkg-1.2.0.tar.gz.minisig"), "untrusted comment: test\nRWQ...\n");
        server = std::make_unique<ContentServer>(
            ServerOptions{root.filePath("content"), root.filePath("updates")});
        // The port comes from start(), so tests do not depend on a fixed port being free.
        port = server->start();
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(10);
    }

    QString content(const QString &relative) const { return root.filePath("content/" + relative); }
    QString updates(const QString &relative) const { return root.filePath("updates/" + relative); }

    // The signed address handed out for a code, as path and query.
    std::string signedTarget(const std::string &code) {
        const httplib::Result answer = client->Get("/api/" + code + "/download-url?t=1");
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns a string.
        EXPECT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // The page fetches from its own origin, so the answer must allow any origin.
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "*");
        return target(json(answer)["download_url"].toString());
    }

    // The two platforms differ on purpose. The Linux entry has a relative url and no signature,
    // both of which the server must complete from the updates folder; the Windows entry has both
    // and must come back unchanged.
    void writeManifest() {
        writeFile(updates("manifest.json"),
                  QJsonDocument(
                      QJsonObject{
                          {"version", "1.2.0"},
                          {"notes", "Faster search"},
                          {"pub_date", "2025-03-01T10:00:00Z"},
                          {"platforms",
                           QJsonObject{{"linux-x86_64", QJsonObject{{"url", "pkg-1.2.0.tar.gz"}}},
                                       {"windows-x86_64", QJsonObject{{"url", "https://elsewhere.test/p.msi"},
                                                                      {"signature", "given"}}}}}})
                      .toJson());
    }

    // Declared first and therefore destroyed last, so the folder is still there while the client
    // and the server shut down.
    QTemporaryDir root;
    std::unique_ptr<ContentServer> server;
    quint16 port = 0;
    std::unique_ptr<httplib::Client> client;
};

// Takes the two steps of a client: ask for the address of a code, then fetch that address without
// changing it. The body is compared with the file on disk, and the length header with the file's
// size.
TEST_F(ContentServerTest, downloadUrlSignsAnAddressThatServesTheWholeDatabase) {
    for (const auto &[code, relative] :
         {std::pair{"fr-fr", "fr/zefira_fr.db"}, std::pair{"common", "common/common.db"}}) {
        SCOPED_TRACE(code);
        const httplib::Result answer = client->Get(std::string("/api/") + code + "/download-url?t=1");
        ASSERT_TRUE(answer);
        const QString address = json(answer)["download_url"].toString();
        // The address must be absolute and start with the server's own base, followed by the
        // file's place in the content folder; only the expiry and the signature are left open.
        EXPECT_TRUE(address.startsWith(server->baseUrl() + "/files/" + relative + "?expires="))
            << address.toStdString();
        EXPECT_TRUE(address.contains("&signature=")) << address.toStdString();

        const httplib::Result file = client->Get(target(address));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->status, 200);
        const QByteArray expected = readFile(content(relative));
        EXPECT_EQ(file->get_header_value("Content-Length"), std::to_string(expected.size()));
        EXPECT_EQ(QByteArray::fromStdString(file->body), expected);
    }
}

// "de-de" is well formed but has no database. The other codes are near misses of fr-fr, whose
// database exists, so a lookup by prefix or by the first two letters would wrongly find it.
TEST_F(ContentServerTest, downloadUrlAnswers404ForACodeWithoutDatabase) {
    for (const std::string code : {"de-de", "fr", "fr-fr-fr", "fr-f"}) {
        SCOPED_TRACE(code);
        const httplib::Result answer = client->Get("/api/" + code + "/download-url?t=1");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        EXPECT_TRUE(json(answer)["error"].isString());
    }
}

// Starts from an address that works and changes one thing at a time, so that a refusal can be
// traced to that change.
TEST_F(ContentServerTest, refusesFilesWithoutAGoodSignature) {
    const std::string good = signedTarget("fr-fr");
    const std::string path = good.substr(0, good.find('?'));
    const QUrlQuery query(QString::fromStdString(good.substr(good.find('?') + 1)));
    const QString expires = query.queryItemValue("expires");
    QString tampered = query.queryItemValue("signature");
    // Turns a leading 0 into 1 and any other character into 0, so the result differs from the good
    // signature in every run while keeping its length.
    tampered[0] = tampered[0] == u'0' ? u'1' : u'0';
    // This query is valid in itself, but for common.db. Putting it behind the path of the French
    // database shows that a signature is bound to its file.
    const std::string commonSigned = signedTarget("common");
    const std::string commonQuery = commonSigned.substr(commonSigned.find('?'));

    // The later expiry is only one higher and keeps the old signature, so it passes only if the
    // expiry is not signed. The expired row also carries a signature made for another time and may
    // be refused on either ground.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"no query", path},
        {"tampered signature",
         path + "?expires=" + expires.toStdString() + "&signature=" + tampered.toStdString()},
        {"later expiry", path + "?expires=" + std::to_string(expires.toLongLong() + 1) +
                             "&signature=" + query.queryItemValue("signature").toStdString()},
        {"expired", path + "?expires=1&signature=" + query.queryItemValue("signature").toStdString()},
        {"another file's signature", path + commonQuery},
    };
    for (const auto &[name, request] : cases) {
        SCOPED_TRACE(name);
        const httplib::Result answer = client->Get(request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403);
    }
    // The unchanged address still works after the refusals, so the 403 answers came from the
    // changes and not from an address that had run out.
    EXPECT_EQ(client->Get(good)->status, 200);
}

// The /files/ requests carry a signature made for another file, while the /updates/ requests need
// none and depend on the path check alone.
TEST_F(ContentServerTest, neverServesAFileOutsideItsFolders) {
    const std::string good = signedTarget("fr-fr");
    const std::string signedQuery = good.substr(good.find('?'));
    // Besides dots, plain and encoded, the list has a path with ./ in front of a file that does
    // exist, and the absolute path of the secret. In the last request the leading slash is sent as
    // %2F, so mid(1) drops the original one.
    for (const std::string request :
         {"/files/../secret.txt" + signedQuery, "/files/%2e%2e/secret.txt" + signedQuery,
          std::string("/updates/../secret.txt"), std::string("/updates/%2E%2E/secret.txt"),
          std::string("/updates/x/../../secret.txt"), std::string("/updates/./pkg-1.2.0.tar.gz"),
          "/updates/" + QDir::cleanPath(root.filePath("secret.txt")).toStdString(),
          "/updates/%2F" + QDir::cleanPath(root.filePath("secret.txt")).mid(1).toStdString()}) {
        SCOPED_TRACE(request);
        const httplib::Result answer = client->Get(request);
        ASSERT_TRUE(answer);
        // Accepts any error status, since the routes may refuse in different ways; what counts is
        // that nothing is served.
        EXPECT_GE(answer->status, 400);
        EXPECT_EQ(answer->body.find(kSecret.toStdString()), std::string::npos);
    }
}

TEST_F(ContentServerTest, releaseListHoldsOnlyTheAskedCodes) {
    // %5B%5D is the encoded "[]". The first query names the codes in another order than the table,
    // and the table's order must win. pt-pt has no row and is left out, and a query without codes
    // gets an empty list, not the whole table.
    const std::vector<std::pair<std::string, QStringList>> cases = {
        {"?langs%5B%5D=cn-zh&langs%5B%5D=fr-fr&langs%5B%5D=common", {"common", "fr-fr", "cn-zh"}},
        {"?langs%5B%5D=pt-pt&langs%5B%5D=common", {"common"}},
        {"", {}},
    };
    for (const auto &[query, expected] : cases) {
        SCOPED_TRACE(query);
        const httplib::Result answer = client->Get("/api/fr-fr/langue-releases/all-new-updates" + query);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        QStringList langues;
        for (const QJsonValue &record : json(answer).toArray()) {
            langues.append(record["langue"].toString());
            // The four dates of the fixture lie between 10 and 13 January 2025, so this prefix
            // fits them all.
            EXPECT_TRUE(record["updated_at"].toString().startsWith("2025-01-1"));
        }
        EXPECT_EQ(langues, expected);
    }
}

// A test changes the content folder while the server runs: the next request sees the change.
TEST_F(ContentServerTest, aReplacedDatabaseAndANewerReleaseShowAtTheNextRequest) {
    const std::string releases = "/api/fr-fr/langue-releases/all-new-updates?langs%5B%5D=fr-fr";
    EXPECT_EQ(json(client->Get(releases))[0]["updated_at"], "2025-01-11T08:00:00.000Z");
    // Signed before the file is replaced and used after it: the address must stay good, as it
    // stands for a path and not for certain contents.
    const std::string file = signedTarget("fr-fr");
    // createDatabase runs its statements on a file that is already there, as the UPDATE below
    // relies on. Without the removal, CREATE TABLE would meet the old table and fail.
    ASSERT_TRUE(QFile::remove(content("fr/zefira_fr.db")));
    createDatabase(content("fr/zefira_fr.db"), {"CREATE TABLE sermons (id INTEGER PRIMARY KEY, title TEXT)"});
    test::createDatabase(content("common/common.db"),
                         {"UPDATE langue_last_updateds SET updated_at = '2025-06-01T08:00:00.000Z'"
                          " WHERE langue = 'fr-fr'"});

    // The same request as before the change, sent to the running server, so an answer kept in
    // memory would show the old date.
    EXPECT_EQ(json(client->Get(releases))[0]["updated_at"], "2025-06-01T08:00:00.000Z");
    const httplib::Result answer = client->Get(file);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(QByteArray::fromStdString(answer->body) == readFile(content("fr/zefira_fr.db")));
}

TEST_F(ContentServerTest, aFilesFaultPacesOrCutsTheSignedFileUntilItIsRestored) {
    const QByteArray whole = pattern(300'000);
    writeFile(content("fr/zefira_fr.db"), whole);
    const std::string file = signedTarget("fr-fr");
    const std::string fault = "/test/files-fault/fr/zefira_fr.db";
    // set sends the request that changes the fault, and bodyBytes is how much of the file must
    // arrive after it.
    struct Case {
        const char *name;
        std::function<httplib::Result()> set;
        qsizetype bodyBytes;
    };
    // The rows build on each other. "paced" follows "cut" and expects the whole file, so a PUT
    // must replace the earlier fault entirely and not add to it. With chunk=1000 and
    // cut_after=2500 the pieces are 1000, 1000 and 500 bytes.
    const std::vector<Case> cases = {
        {"cut", [&] { return client->Put(fault + "?cut_after=100000"); }, 100'000},
        {"paced", [&] { return client->Put(fault + "?chunk=7000&delay_ms=1"); }, whole.size()},
        {"paced and cut", [&] { return client->Put(fault + "?chunk=1000&delay_ms=1&cut_after=2500"); }, 2500},
        {"restored", [&] { return client->Delete(fault); }, whole.size()},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const httplib::Result set = test.set();
        ASSERT_TRUE(set);
        EXPECT_EQ(set->status, 204);
        std::string contentLength;
        QByteArray body;
        const httplib::Result answer = client->Get(
            file,
            [&](const httplib::Response &response) {
                contentLength = response.get_header_value("Content-Length");
                return true;
            },
            [&](const char *data, size_t length) {
                body.append(data, qsizetype(length));
                return true;
            });
        // A cut body is shorter than the announced length, which httplib reports as a failed
        // request. Success is therefore expected only where all the bytes arrive.
        EXPECT_EQ(bool(answer), test.bodyBytes == whole.size()) << httplib::to_string(answer.error());
        EXPECT_EQ(contentLength, std::to_string(whole.size())) << "the full length is announced";
        EXPECT_TRUE(body == whole.first(test.bodyBytes)) << body.size();
    }
    // Another file of the folder keeps its normal answer.
    ASSERT_EQ(client->Put(fault + "?cut_after=10")->status, 204);
    const httplib::Result common = client->Get(signedTarget("common"));
    ASSERT_TRUE(common);
    EXPECT_TRUE(QByteArray::fromStdString(common->body) == readFile(content("common/common.db")));
}

TEST_F(ContentServerTest, aSignedFileTakesEveryFaultAndIfRange) {
    // Long enough for the offsets used by the shared checks, of which the highest is 5000.
    const QByteArray whole = pattern(300'000);
    writeFile(content("fr/zefira_fr.db"), whole);
    const std::string file = signedTarget("fr-fr");
    checkFaultKnobs(
        *client,
        [&](const std::string &knobs) {
            const std::string fault = "/test/files-fault/fr/zefira_fr.db";
            // Empty knobs become a DELETE, which restores the normal answer; other knobs become
            // the query of a PUT.
            return (knobs.empty() ? client->Delete(fault) : client->Put(fault + "?" + knobs))->status;
        },
        file, whole);
    checkIfRange(*client, file, whole);
}

// Simulates a file that changes between two parts of a download: the validator from the first
// answer must no longer be accepted, and the new one must be.
TEST_F(ContentServerTest, filesTouchGivesTheFileANewValidator) {
    const std::string file = signedTarget("fr-fr");
    const Seen before = fetch(*client, file);
    ASSERT_EQ(client->Put("/test/files-touch/fr/zefira_fr.db")->status, 204);
    const Seen after = fetch(*client, file, {{"Range", "bytes=10-"}, {"If-Range", before.header("ETag")}});
    EXPECT_NE(after.header("ETag"), before.header("ETag"));
    // An HTTP date counts whole seconds, so the touch has to move the file's time by at least one,
    // even when the file was written a moment ago.
    EXPECT_NE(after.header("Last-Modified"), before.header("Last-Modified"));
    EXPECT_EQ(after.status, 200) << "the old validator no longer holds";
    EXPECT_TRUE(after.body == readFile(content("fr/zefira_fr.db")));
    // Without this request a server that ignored If-Range and sent the whole file each time would
    // pass too.
    EXPECT_EQ(fetch(*client, file, {{"Range", "bytes=10-"}, {"If-Range", after.header("ETag")}}).status, 206);
    // A file that does not exist and a path that leaves the content folder get the same answer.
    EXPECT_EQ(client->Put("/test/files-touch/de/zefira_de.db")->status, 404);
    EXPECT_EQ(client->Put("/test/files-touch/../secret.txt")->status, 404);
}

TEST_F(ContentServerTest, aFilesFaultNeedsAFileOfTheContentFolderAndNumbers) {
    // An unknown file gives 404, and the folder fr counts as unknown because it is no file. A
    // known file with a bad value gives 400: 199 and 600 lie just outside 200 to 599, and a chunk
    // of 0 would never move the body forward.
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {"/test/files-fault/de/zefira_de.db?cut_after=10", 404},
        {"/test/files-fault/../secret.txt?cut_after=10", 404},
        {"/test/files-fault/fr?cut_after=10", 404},
        {"/test/files-fault/fr/zefira_fr.db?cut_after=ten", 400},
        {"/test/files-fault/fr/zefira_fr.db?chunk=0", 400},
        {"/test/files-fault/fr/zefira_fr.db?delay_ms=-1", 400},
        {"/test/files-fault/fr/zefira_fr.db?status=199", 400},
        {"/test/files-fault/fr/zefira_fr.db?status=600", 400},
        {"/test/files-fault/fr/zefira_fr.db?body=json", 400},
        {"/test/files-fault/fr/zefira_fr.db?length=none", 400},
        {"/test/files-fault/fr/zefira_fr.db?redirect=once", 400},
        {"/test/files-fault/fr/zefira_fr.db?ranges=honour", 400},
        {"/test/files-fault/fr/zefira_fr.db?stall_after=soon", 400},
    };
    for (const auto &[request, status] : cases) {
        SCOPED_TRACE(request);
        const httplib::Result answer = client->Put(request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status);
    }
    EXPECT_EQ(client->Delete("/test/files-fault/de/zefira_de.db")->status, 404);
    // Some refused requests named this very file, so its normal answer shows that no half-read
    // fault was stored.
    const httplib::Result file = client->Get(signedTarget("fr-fr"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(QByteArray::fromStdString(file->body) == readFile(content("fr/zefira_fr.db")))
        << "a refused fault changes nothing";
}

TEST_F(ContentServerTest, messagesFollowTheQuery) {
    // Record 3 has its id as text and the others as numbers, so leaving out ids_not_in=3 works
    // only if both kinds are compared as text.
    writeFile(content("messages.json"), R"([
        {"id": 1, "langue": "fr-fr", "type": "server", "is_active": true, "updated_at": "2025-01-01T00:00:00Z"},
        {"id": 2, "langue": "common", "type": "server", "is_active": true, "updated_at": "2025-03-01T00:00:00Z"},
        {"id": "3", "langue": "en-en", "type": "server", "is_active": true, "updated_at": "2025-02-01T00:00:00Z"},
        {"id": 4, "langue": "fr-fr", "type": "server", "is_active": false, "updated_at": "2025-04-01T00:00:00Z"},
        {"id": 5, "langue": "fr-fr", "type": "email", "is_active": true, "updated_at": "2025-05-01T00:00:00Z"}
    ])");
    const std::string fr = "langs%5B%5D=fr-fr&langs%5B%5D=common";
    const std::string appTail = "&type=server&is_active=true&per_page=1000";
    // In the first row records 2 (March) and 1 (January) pass, newest first, while 4 is inactive
    // and 5 is an email. With three languages and per_page=2, records 2, 3 and 1 match and the
    // oldest is cut off. The largest 64-bit number must act as no limit, and a query without
    // languages selects nothing.
    const std::vector<std::pair<std::string, QStringList>> cases = {
        {fr + appTail, {"2", "1"}},
        {fr + "&ids_not_in%5B%5D=2" + appTail, {"1"}},
        {"langs%5B%5D=en-en&langs%5B%5D=common&ids_not_in%5B%5D=3" + appTail, {"2"}},
        {"langs%5B%5D=en-en&langs%5B%5D=fr-fr&langs%5B%5D=common&type=server&is_active=true&per_"
         "page=2",
         {"2", "3"}},
        {"langs%5B%5D=fr-fr&is_active=false", {"4"}},
        {"langs%5B%5D=fr-fr", {"5", "4", "1"}},
        {"langs%5B%5D=fr-fr&per_page=18446744073709551615", {"5", "4", "1"}},
        {"type=server", {}},
    };
    for (const auto &[query, expected] : cases) {
        SCOPED_TRACE(query);
        const httplib::Result answer = client->Get("/api/auth/messages?" + query);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(ids(json(answer)["data"].toArray()), expected);
    }
    // Values that cannot be used are refused with 400 and not silently ignored, which would give a
    // longer list than the client asked for.
    for (const std::string query : {"per_page=0", "is_active=maybe"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(client->Get("/api/auth/messages?" + query)->status, 400);
    }
}

TEST_F(ContentServerTest, writesSampleMessagesInSeveralLanguagesWhenNoneExist) {
    // The fixture writes no such file, so what is read here was put there by the server.
    const QByteArray written = readFile(content("messages.json"));
    ASSERT_TRUE(QJsonDocument::fromJson(written).isArray()) << written.toStdString();

    // Uses the same filters as the message query test and then asks for nine codes at once.
    QString query = "type=server&is_active=true&per_page=1000";
    for (const QString code :
         {"fr-fr", "en-en", "es-es", "pt-pt", "cn-zh", "sa-ar", "in-hi", "ir-fa", "common"})
        query += "&langs%5B%5D=" + code;
    const httplib::Result answer = client->Get("/api/auth/messages?" + query.toStdString());
    ASSERT_TRUE(answer);
    const QJsonArray data = json(answer)["data"].toArray();
    // A set keeps different texts only, so its size counts translations and not records.
    QSet<QString> translations;
    for (const QJsonValue &record : data) {
        for (const char *field : {"id", "content", "web_translation", "updated_at"})
            EXPECT_FALSE(record[field].isUndefined()) << field;
        translations.insert(record["web_translation"].toString());
    }
    EXPECT_GE(translations.size(), 8);
    // The query leaves out inactive records, so fewer must come back than the file holds;
    // otherwise the sample could not show the filter at work.
    EXPECT_LT(data.size(), QJsonDocument::fromJson(written).array().size())
        << "the sample keeps an inactive message for the filter";
}

// Both address forms must behave alike, so the whole sequence runs once for each of them.
TEST_F(ContentServerTest, updateEndpointsOfferOnlyANewerRelease) {
    const std::vector<std::string> endpoints = {"/update/prophet-tobrenn/prophet-tobrenn/linux-x86_64/",
                                                "/api/desktop/release/linux/x86_64/"};
    // Gives -1 when no answer came, so that the comparison fails with a readable value.
    const auto status = [&](const std::string &endpoint, const std::string &version) {
        const httplib::Result answer = client->Get(endpoint + version);
        return answer ? answer->status : -1;
    };
    for (const std::string &endpoint : endpoints) {
        SCOPED_TRACE(endpoint);
        // Holds in the second round as well, because the manifest is removed at the end of each
        // round.
        EXPECT_EQ(status(endpoint, "1.1.3"), 204) << "no manifest";
        writeManifest();
        EXPECT_EQ(status(endpoint, "1.2.0"), 204);
        // As text "1.10.0" would sort before "1.2.0"; by number it is newer, so no update is
        // offered.
        EXPECT_EQ(status(endpoint, "1.10.0"), 204);
        EXPECT_EQ(status(endpoint, "not-a-version"), 400);

        // A pre-release is older than its release, so 1.2.0-beta.1 is offered 1.2.0.
        const httplib::Result answer = client->Get(endpoint + "1.2.0-beta.1");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        const QJsonObject manifest = json(answer).toObject();
        EXPECT_EQ(manifest["version"], "1.2.0");
        EXPECT_EQ(manifest["notes"], "Faster search");
        const QJsonObject linux = manifest["platforms"]["linux-x86_64"].toObject();
        EXPECT_EQ(linux["url"], server->baseUrl() + "/updates/pkg-1.2.0.tar.gz");
        // The signature field holds the whole .minisig file in base64, so decoding it must give
        // back the file's bytes.
        EXPECT_EQ(QByteArray::fromBase64(linux["signature"].toString().toLatin1()),
                  readFile(updates("pkg-1.2.0.tar.gz.minisig")));
        EXPECT_EQ(manifest["platforms"]["windows-x86_64"].toObject(),
                  (QJsonObject{{"url", "https://elsewhere.test/p.msi"}, {"signature", "given"}}));

        // Follows the completed url, which shows that it leads to the package without any
        // signature in the query.
        const httplib::Result package = client->Get(target(linux["url"].toString()));
        ASSERT_TRUE(package);
        EXPECT_EQ(package->body, "package bytes");
        QFile::remove(updates("manifest.json"));
    }

    // A server without an updates folder has nothing to offer and answers 204, not an error.
    ContentServer withoutUpdates(ServerOptions{root.filePath("content")});
    httplib::Client other("127.0.0.1", withoutUpdates.start());
    for (const std::string &endpoint : endpoints)
        EXPECT_EQ(other.Get(endpoint + "1.0.0")->status, 204);
}

// One query for /test/bytes and what the client must see. The optional length tells a header that
// was not sent from one with a value, and complete says whether httplib should count the transfer
// as finished.
struct BytesCase {
    std::string query;
    std::optional<std::string> contentLength;  // nothing: sent without one
    quint64 bodyBytes;
    bool complete;
};

TEST_F(ContentServerTest, testBytesStreamsTheAskedBody) {
    // A cut must show as a failed transfer in both forms: with a length because bytes are lacking,
    // without one because the end of the chunked body never comes. cut_after=0 still sends the
    // headers, so the length is seen although no byte follows.
    const std::vector<BytesCase> cases = {
        {"size=1000", "1000", 1000, true},
        {"size=1000&length=omit", std::nullopt, 1000, true},
        {"size=0", "0", 0, true},
        {"size=300000&chunk=7000&delay_ms=1", "300000", 300000, true},
        {"size=1000&cut_after=300", "1000", 300, false},
        {"size=1000&length=omit&cut_after=300", std::nullopt, 300, false},
        {"size=1000&cut_after=0", "1000", 0, false},
    };
    for (const BytesCase &test : cases) {
        SCOPED_TRACE(test.query);
        std::optional<std::string> contentLength;
        QByteArray body;
        const httplib::Result answer = client->Get(
            "/test/bytes?" + test.query,
            [&](const httplib::Response &response) {
                // get_header_value returns empty text for a header that was not sent, so its
                // presence is checked first to keep the optional empty.
                if (response.has_header("Content-Length"))
                    contentLength = response.get_header_value("Content-Length");
                return true;
            },
            [&](const char *data, size_t length) {
                body.append(data, qsizetype(length));
                return true;
            });
        EXPECT_EQ(bool(answer), test.complete) << httplib::to_string(answer.error());
        EXPECT_EQ(contentLength, test.contentLength);
        EXPECT_EQ(body, pattern(test.bodyBytes));
    }
    // The size has no default, so leaving it out is a bad request.
    EXPECT_EQ(client->Get("/test/bytes")->status, 400);
}

TEST_F(ContentServerTest, testBytesWithoutLengthArriveInTheAskedChunks) {
    // Network reads may split a chunk further, so the test asks for the right total and an upper
    // bound of 100 per piece, not for exactly ten pieces.
    std::vector<size_t> pieces;
    const httplib::Result answer = client->Get("/test/bytes?size=1000&length=omit&chunk=100&delay_ms=1",
                                               [&](const char *, size_t length) {
                                                   pieces.push_back(length);
                                                   return true;
                                               });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get_header_value("Transfer-Encoding"), "chunked");
    EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), size_t(0)), 1000u);
    EXPECT_LE(*std::max_element(pieces.begin(), pieces.end()), 100u);
}

TEST_F(ContentServerTest, testStatusAnswersTheAskedStatus) {
    for (const int status : {200, 204, 404, 418, 500, 503}) {
        const httplib::Result answer = client->Get("/test/status/" + std::to_string(status));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status);
    }
    // 99 has only two digits and cannot be sent as an HTTP status, so it is refused as a bad
    // request.
    EXPECT_EQ(client->Get("/test/status/99")->status, 400);
}

TEST_F(ContentServerTest, answersOtherRequestsWhileABodyIsStreaming) {
    // A client of its own is needed, because the first one is still busy with its request when the
    // second is sent.
    httplib::Client second("127.0.0.1", port);
    second.set_read_timeout(10);
    int secondStatus = 0;
    const httplib::Result streaming =
        client->Get("/test/bytes?size=4000&chunk=1000&delay_ms=20", [&](const char *, size_t) {
            // The request goes out from inside the callback, at the first piece, while the
            // streaming request has not returned yet. secondStatus also serves as the flag that it
            // was sent: a failure sets -1, which is not 0, so it is not repeated.
            if (secondStatus == 0) {
                const httplib::Result answer = second.Get("/test/status/200");
                secondStatus = answer ? answer->status : -1;
            }
            return true;
        });
    EXPECT_TRUE(streaming);
    EXPECT_EQ(secondStatus, 200);
}

TEST_F(ContentServerTest, programPrintsItsAddressFirstLogsNoSignatureAndStopsOnSigterm) {
    QProcess program;
    // A separate process shows what only the program does: its output, its log and its reaction to
    // a signal. Port 0 for the media lets the test run beside others.
    program.start(CONTENT_SERVER_EXECUTABLE, {"--content", root.filePath("content"), "--media-port", "0"});
    ASSERT_TRUE(program.waitForStarted());
    // Output can arrive in parts, so the loop waits for a full line. If the program stays silent
    // for ten seconds, its error output is shown.
    while (!program.canReadLine())
        ASSERT_TRUE(program.waitForReadyRead(10000)) << program.readAllStandardError().toStdString();
    const QString firstLine = QString::fromUtf8(program.readLine()).trimmed();
    const QString prefix = "listening on ";
    ASSERT_TRUE(firstLine.startsWith(prefix + "http://127.0.0.1:")) << firstLine.toStdString();

    httplib::Client programClient("127.0.0.1", QUrl(firstLine.mid(prefix.size())).port());
    const httplib::Result address = programClient.Get("/api/fr-fr/download-url?t=1");
    ASSERT_TRUE(address);
    const std::string signedFile = target(json(address)["download_url"].toString());
    EXPECT_EQ(programClient.Get(signedFile)->status, 200);
    // One extra character spoils the signature, which gives the log a refused request as well as a
    // served one.
    EXPECT_EQ(programClient.Get(signedFile + "0")->status, 403);

    // On Unix terminate() sends SIGTERM. A process killed by the signal would count as crashed, so
    // NormalExit with code 0 shows that the program caught it and ended by itself.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Read only after the process has ended, when its output is complete. The first line was
    // already taken above.
    const QString log = QString::fromUtf8(program.readAllStandardOutput());
    // The line break right after the status and the missing query are part of the check: the log
    // names the path only, since the query is what grants access to the file.
    EXPECT_TRUE(log.contains("GET /files/fr/zefira_fr.db 200\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("GET /files/fr/zefira_fr.db 403\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("signature") || log.contains("expires")) << log.toStdString();
}

// A content server with the sample media on a port of their own.
class SampleMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The temporary folder itself is the content folder here, unlike in ContentServerTest.
        // Port 0 asks for some free port for the media.
        server = std::make_unique<ContentServer>(ServerOptions{.contentDir = root.path(), .mediaPort = 0});
        api = std::make_unique<httplib::Client>("127.0.0.1", server->start());
        // Read after start(), since with port 0 the real port is known only once it has been
        // opened.
        const QUrl base(server->mediaBaseUrl());
        // The tests write /media into their paths by hand, so another base must stop them here.
        ASSERT_EQ(base.path(), "/media") << server->mediaBaseUrl().toStdString();
        mediaPort = quint16(base.port());
        media = std::make_unique<httplib::Client>("127.0.0.1", mediaPort);
        media->set_read_timeout(30);
    }

    // As in the other fixture, the folder is declared first so that it outlives the server.
    QTemporaryDir root;
    std::unique_ptr<ContentServer> server;
    std::unique_ptr<httplib::Client> api;
    quint16 mediaPort = 0;
    std::unique_ptr<httplib::Client> media;
};

using samplemedia::MediaItem;

TEST_F(SampleMediaTest, servesEachFileWithItsLengthAndType) {
    // start holds the opening bytes that mark the format. It is empty for the MP4, where the check
    // passes for any body and the full comparison below does the work.
    struct Case {
        MediaItem item;
        std::string type;
        QByteArray start;
    };
    const std::vector<Case> cases = {
        {samplemedia::sermonRecording("fr", 12), "audio/mpeg", "ID3"},
        {samplemedia::hymnRecording(2, 7), "audio/mpeg", "ID3"},
        {samplemedia::verseAttachment("zh", 3, 2, 1, "mp3"), "audio/mpeg", "ID3"},
        {samplemedia::sermonDocument("en", 3), "application/pdf", "%PDF-"},
        {samplemedia::verseAttachment("ar", 9, 4, 2, "pdf"), "application/pdf", "%PDF-"},
        {samplemedia::verseAttachment("fr", 5, 1, 1, "mp4"), "video/mp4", QByteArray()},
        {samplemedia::photoImage(2, 14), "image/jpeg", "\xFF\xD8\xFF"},
    };
    for (const Case &test : cases) {
        const std::string path = "/media/" + samplemedia::relativePath(test.item).toStdString();
        SCOPED_TRACE(path);
        const httplib::Result answer = media->Get(path);
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), test.type);
        EXPECT_EQ(answer->get_header_value("Accept-Ranges"), "bytes");
        const QByteArray body = QByteArray::fromStdString(answer->body);
        EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(body.size()));
        EXPECT_TRUE(body.startsWith(test.start));
        // The test makes the file anew and does not ask the server for it, so this also requires
        // that one address gives the same bytes every time.
        EXPECT_TRUE(body == samplemedia::makeFile(test.item));
    }
}

TEST_F(SampleMediaTest, answersARangeWithThosePartsOnly) {
    const std::string path = "/media/audio/pt/4.mp3";
    // The path above and this item must name the same recording, Portuguese number 4.
    const QByteArray file = samplemedia::makeFile(samplemedia::sermonRecording("pt", 4));
    const qsizetype size = file.size();
    struct Case {
        std::string range;
        qsizetype first;
        qsizetype last;
    };
    // Both ends of a range count, so 10-19 is ten bytes, hence the + 1 in the length below.
    // "bytes=-100" means the last hundred bytes, not the first.
    const std::vector<Case> cases = {
        {"bytes=0-0", 0, 0},
        {"bytes=10-19", 10, 19},
        {"bytes=1000-", 1000, size - 1},
        {"bytes=-100", size - 100, size - 1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.range);
        const httplib::Result answer = media->Get(path, {{"Range", test.range}});
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 206);
        EXPECT_EQ(answer->get_header_value("Content-Range"),
                  QStringLiteral("bytes %1-%2/%3").arg(test.first).arg(test.last).arg(size).toStdString());
        EXPECT_TRUE(QByteArray::fromStdString(answer->body) ==
                    file.mid(test.first, test.last - test.first + 1));
    }
    // Ranges past the end once read beyond the file.
    const std::string end = std::to_string(size);
    // A start at the file's size is one past the last byte, and "-0" asks for no bytes at all. In
    // the last entry the first part is fine, but the second lies past the end, so the whole
    // request is refused.
    for (const std::string &range : std::vector<std::string>{"bytes=" + end + "-", "bytes=99999999-99999999",
                                                             "bytes=-0", "bytes=0-9," + end + "-"}) {
        SCOPED_TRACE(range);
        const httplib::Result answer = media->Get(path, {{"Range", range}});
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        EXPECT_EQ(answer->status, 416);
        // A 416 names the real size, from which a client can tell that it already has everything.
        EXPECT_EQ(answer->get_header_value("Content-Range"), "bytes */" + std::to_string(size));
    }
}

TEST_F(SampleMediaTest, answers404ForAnyPathThatIsNoSampleFile) {
    // Here the folder is the server's content folder, so the file is really there and a listener
    // that looked up paths on disk could find it.
    writeFile(root.filePath("secret.txt"), kSecret);
    const std::vector<std::string> paths = {
        "/media/audio/fr/012.mp3",                // a second address for one file
        "/media/audio/fr/12.pdf",                 // a kind that does not exist
        "/media/audio/FR/12.mp3",                 // language codes are lower case
        "/media/audio/fr/0.mp3",                  // numbers start at 1
        "/media/..%2fsecret.txt",                 // traversal, encoded
        "/media/%2e%2e/%2e%2e/secret.txt",        // traversal, dots encoded
        "/media/audio/fr/..%2f..%2f12.mp3",       // traversal inside a good prefix
        "/media/audio/fr/12.mp3%00.txt",          // NUL
        "/media/secret.txt",                      // a file in the content folder
        "/media/large/4097.mp3",                  // longer than any long recording
        "/media/large/99999999999999999999.mp3",  // a number that overflows
        "/media/",                                // the base itself
    };
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        const httplib::Result answer = media->Get(path);
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        // Malformed, encoded and merely unknown paths all get a plain 404, and none of them counts
        // as a server error.
        EXPECT_EQ(answer->status, 404);
        EXPECT_EQ(answer->body.find(kSecret.toStdString()), std::string::npos);
    }
    // Each listener answers its own routes only.
    EXPECT_EQ(api->Get("/media/audio/fr/12.mp3")->status, 404);
    // This route exists on the other listener, so a 404 here shows that the media port does not
    // offer it.
    EXPECT_EQ(media->Get("/api/auth/messages?langs[]=fr")->status, 404);
}

// Resident memory of this process in KiB.
qint64 residentKib() {
    // On a system without /proc the file does not open, the loop does not run and -1 comes back,
    // which the test refuses as a starting value. Of the line, the six characters of "VmRSS:" are
    // skipped, and stoll stops at the unit.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// Server and client share this process, so the measured memory covers both. The client only counts
// the bytes it gets, which leaves a growth of 32 MiB or more to be explained by a body held in
// memory.
TEST_F(SampleMediaTest, streamsALongRecordingWithoutHoldingIt) {
    constexpr int kMebibytes = 120;
    // Measured after SetUp, so the memory of the started server is already part of the baseline.
    const qint64 before = residentKib();
    ASSERT_GT(before, 0);
    qint64 peak = before;
    quint64 received = 0;
    std::string contentLength;
    QByteArray start;
    const httplib::Result answer = media->Get(
        "/media/large/" + std::to_string(kMebibytes) + ".mp3",
        [&](const httplib::Response &response) {
            contentLength = response.get_header_value("Content-Length");
            return true;
        },
        [&](const char *data, size_t length) {
            if (start.size() < 3)
                start.append(data, qsizetype(std::min<size_t>(length, 3)));
            // Every mebibyte or so: the server runs in this process.
            if (received / (1 << 20) != (received + length) / (1 << 20))
                peak = std::max(peak, residentKib());
            // Added only after the comparison above, which needs the count before and after this
            // piece. With 1048000 received and 1000 more, the quotient goes from 0 to 1 and memory
            // is measured.
            received += length;
            return true;
        });
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->get_header_value("Content-Type"), "audio/mpeg");
    // The number in the path is the least size in MiB: 120 << 20 is 125829120 bytes. The exact
    // length may be larger, but it must match the one announced.
    EXPECT_GE(received, quint64(kMebibytes) << 20);
    EXPECT_EQ(contentLength, std::to_string(received));
    EXPECT_EQ(start, "ID3");
    // A body held whole would add its 120 MiB.
    EXPECT_LT(peak - before, 32 * 1024) << "resident memory grew from " << before << " to " << peak << " KiB";
}

TEST_F(SampleMediaTest, aPacedFileStillArrivesWholeAndThePaceCanBeUndone) {
    const std::string path = "audio/es/7.mp3";
    const QByteArray file = samplemedia::makeFile(samplemedia::sermonRecording("es", 7));
    // The second pace replaces the first, and delay_ms=0 takes the waiting away again. The bytes
    // must be the same in both rounds.
    for (const std::string &pace : {"chunk=4000&delay_ms=1", "delay_ms=0"}) {
        SCOPED_TRACE(pace);
        EXPECT_EQ(api->Put("/test/media-pace/" + path + "?" + pace)->status, 204);
        const httplib::Result answer = media->Get("/media/" + path);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(QByteArray::fromStdString(answer->body) == file);
    }
    for (const std::string &wrong : {"audio/es/07.mp3?delay_ms=5", "audio/es/7.mp3?chunk=0&delay_ms=5",
                                     "audio/es/7.mp3?delay_ms=soon"}) {
        SCOPED_TRACE(wrong);
        // Only the first entry contains "07", a second spelling of number 7 that names no sample
        // file and gives 404. The other two have a good path and a bad value, so they give 400.
        EXPECT_EQ(api->Put("/test/media-pace/" + wrong)->status,
                  wrong.find("07") != std::string::npos ? 404 : 400);
    }
    // Faults are set through the API listener; the media listener does not know the route.
    EXPECT_EQ(media->Put("/test/media-pace/" + path + "?delay_ms=5")->status, 404);
}

TEST_F(SampleMediaTest, aMediaFileTakesEveryFaultAndIfRange) {
    const std::string path = "audio/fr/3.mp3";
    const QByteArray file = samplemedia::makeFile(samplemedia::sermonRecording("fr", 3));
    // The fault goes in through one listener and is observed on the other, so both must work on
    // the same fault table.
    checkFaultKnobs(
        *media,
        [&](const std::string &knobs) {
            const std::string fault = "/test/media-pace/" + path;
            return (knobs.empty() ? api->Delete(fault) : api->Put(fault + "?" + knobs))->status;
        },
        "/media/" + path, file);
    checkIfRange(*media, "/media/" + path, file);
}

// What the server writes for one body: each piece the network gets.
std::vector<QByteArray> piecesSent(const Pace &pace, const QByteArray &file) {
    // A request without a Range header, so the whole body is asked for from offset 0.
    const httplib::Request request;
    httplib::Response response;
    // streamPieces only installs a provider in the response and sends nothing yet. The callback
    // hands out a view into file, never longer than what is left, so file must stay alive until
    // the loop below has ended.
    streamPieces(request, response, ServedBody{.size = quint64(file.size()), .contentType = "audio/mpeg"},
                 Fault{.pace = pace}, [&](quint64 offset, quint64 maxLength) {
                     return QByteArrayView(file)
                         .sliced(qsizetype(offset))
                         .first(qsizetype(std::min<quint64>(maxLength, quint64(file.size()) - offset)));
                 });
    std::vector<QByteArray> pieces;
    httplib::DataSink sink;
    // Stands in for the socket and keeps one entry for each write. The bytes are copied, and true
    // reports that they were taken.
    sink.write = [&](const char *data, size_t length) {
        pieces.emplace_back(data, qsizetype(length));
        return true;
    };
    // Plays the part of httplib, calling the provider again with the offset moved on by the last
    // piece, until the body is out or the provider returns false at a cut. This relies on exactly
    // one write for each successful call, as the offset follows the last piece alone.
    for (size_t offset = 0; offset < size_t(file.size()); offset += size_t(pieces.back().size()))
        if (!response.content_provider_(offset, size_t(file.size()) - offset, sink))
            break;
    return pieces;
}

TEST(StreamPieces, neverSendsMoreThanOneChunkAtATime) {
    const QByteArray file = pattern(10'000).toBase64();
    // The sizes run from single bytes to a chunk larger than the file, with 999 leaving a shorter
    // last piece.
    for (const quint64 chunk : {1ull, 999ull, 4096ull, 1ull << 20}) {
        SCOPED_TRACE(chunk);
        const std::vector<QByteArray> pieces = piecesSent(Pace{.chunk = chunk}, file);
        EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(),
                                [&](const QByteArray &piece) { return quint64(piece.size()) <= chunk; }));
        // Joining the pieces must give the file back, so none may be lost, repeated or out of
        // order.
        EXPECT_TRUE(std::accumulate(pieces.begin(), pieces.end(), QByteArray()) == file);
    }
}

TEST(StreamPieces, endsTheBodyAtTheCutInPiecesOfTheChunk) {
    const QByteArray file = pattern(10'000);
    // With a chunk of 999, a cut at 2500 gives pieces of 999, 999 and 502 bytes. At 0 no piece is
    // written and the loop ends before it looks at one; at 9999 just the last byte is withheld.
    for (const quint64 cut : {0ull, 1ull, 2500ull, 9999ull}) {
        SCOPED_TRACE(cut);
        const std::vector<QByteArray> pieces = piecesSent(Pace{.chunk = 999, .cutAfter = cut}, file);
        EXPECT_TRUE(std::all_of(pieces.begin(), pieces.end(),
                                [](const QByteArray &piece) { return piece.size() <= 999; }));
        EXPECT_TRUE(std::accumulate(pieces.begin(), pieces.end(), QByteArray()) ==
                    file.first(qsizetype(cut)));
    }
}

TEST_F(SampleMediaTest, aStoppedServerFreesItsMediaPortAndAPortInUseIsRefused) {
    // A finished download leaves the server's side of the connection waiting to close.
    ASSERT_EQ(media->Get("/media/hymns/1/1.mp3")->status, 200);
    // The client lets go of its connection first, so the later restart has to cope with a port
    // that was used a moment ago.
    media->stop();

    // Asks for the port that the first server still holds, so start() has to throw and must not
    // share it.
    ContentServer second(ServerOptions{.contentDir = root.path(), .mediaPort = mediaPort});
    try {
        second.start();
        // Reached only when start() did not throw.
        ADD_FAILURE() << "a second server took the media port " << mediaPort;
    } catch (const std::runtime_error &error) {
        // The message must name the address, so that whoever starts the program can see which port
        // is taken.
        EXPECT_NE(std::string(error.what()).find("sample media on 127.0.0.1:" + std::to_string(mediaPort)),
                  std::string::npos)
            << error.what();
    }

    server->stop();
    // Starts on the same port straight after the stop, without a pause, so stop() must have let go
    // of the port by the time it returns.
    ContentServer next(ServerOptions{.contentDir = root.path(), .mediaPort = mediaPort});
    ASSERT_NO_THROW(next.start());
    // The stopped server still tells its old address, and as the port is the same, the two must be
    // equal.
    EXPECT_EQ(next.mediaBaseUrl(), server->mediaBaseUrl());
    httplib::Client nextMedia("127.0.0.1", mediaPort);
    EXPECT_EQ(nextMedia.Get("/media/hymns/1/1.mp3")->status, 200);
}

TEST(ContentServerWithoutMedia, hasNoMediaBase) {
    QTemporaryDir root;
    // mediaPort is left unset, which means no media listener at all, whereas 0 means a port chosen
    // at start.
    ContentServer server(ServerOptions{.contentDir = root.path()});
    server.start();
    EXPECT_TRUE(server.mediaBaseUrl().isEmpty());
    // The path names a real sample file, so the 404 comes from the absent media and not from a
    // wrong address. start() is called a second time just to get the port.
    EXPECT_EQ(httplib::Client("127.0.0.1", server.start()).Put("/test/media-pace/audio/fr/1.mp3")->status,
              404);
}

}  // namespace
}  // namespace tobrenn::contentserver
