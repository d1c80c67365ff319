#include "content_server.h"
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
#include <numeric>
#include <optional>

namespace tobrenn::contentserver {
namespace {

using test::createDatabase;
using test::readFile;
using test::writeFile;

const QByteArray kSecret = "not for the network";

QByteArray pattern(quint64 size) {
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (quint64 i = 0; i < size; ++i)
        bytes[qsizetype(i)] = char(i % 251);
    return bytes;
}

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

QStringList ids(const QJsonArray &records) {
    QStringList values;
    for (const QJsonValue &record : records)
        values.append(record.toObject().value("id").toVariant().toString());
    return values;
}

class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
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
        port = server->start();
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(10);
    }

    QString content(const QString &relative) const { return root.filePath("content/" + relative); }
    QString updates(const QString &relative) const { return root.filePath("updates/" + relative); }

    // The signed address handed out for a code, as path and query.
    std::string signedTarget(const std::string &code) {
        const httplib::Result answer = client->Get("/api/" + code + "/download-url?t=1");
        EXPECT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // The page fetches from its own origin, so the answer must allow any origin.
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "*");
        return target(json(answer)["download_url"].toString());
    }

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

    QTemporaryDir root;
    std::unique_ptr<ContentServer> server;
    quint16 port = 0;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ContentServerTest, downloadUrlSignsAnAddressThatServesTheWholeDatabase) {
    for (const auto &[code, relative] :
         {std::pair{"fr-fr", "fr/zefira_fr.db"}, std::pair{"common", "common/common.db"}}) {
        SCOPED_TRACE(code);
        const httplib::Result answer = client->Get(std::string("/api/") + code + "/download-url?t=1");
        ASSERT_TRUE(answer);
        const QString address = json(answer)["download_url"].toString();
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

TEST_F(ContentServerTest, downloadUrlAnswers404ForACodeWithoutDatabase) {
    for (const std::string code : {"de-de", "fr", "fr-fr-fr", "fr-f"}) {
        SCOPED_TRACE(code);
        const httplib::Result answer = client->Get("/api/" + code + "/download-url?t=1");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        EXPECT_TRUE(json(answer)["error"].isString());
    }
}

TEST_F(ContentServerTest, refusesFilesWithoutAGoodSignature) {
    const std::string good = signedTarget("fr-fr");
    const std::string path = good.substr(0, good.find('?'));
    const QUrlQuery query(QString::fromStdString(good.substr(good.find('?') + 1)));
    const QString expires = query.queryItemValue("expires");
    QString tampered = query.queryItemValue("signature");
    tampered[0] = tampered[0] == u'0' ? u'1' : u'0';
    const std::string commonSigned = signedTarget("common");
    const std::string commonQuery = commonSigned.substr(commonSigned.find('?'));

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
    EXPECT_EQ(client->Get(good)->status, 200);
}

TEST_F(ContentServerTest, neverServesAFileOutsideItsFolders) {
    const std::string good = signedTarget("fr-fr");
    const std::string signedQuery = good.substr(good.find('?'));
    for (const std::string request :
         {"/files/../secret.txt" + signedQuery, "/files/%2e%2e/secret.txt" + signedQuery,
          std::string("/updates/../secret.txt"), std::string("/updates/%2E%2E/secret.txt"),
          std::string("/updates/x/../../secret.txt"), std::string("/updates/./pkg-1.2.0.tar.gz"),
          "/updates/" + QDir::cleanPath(root.filePath("secret.txt")).toStdString(),
          "/updates/%2F" + QDir::cleanPath(root.filePath("secret.txt")).mid(1).toStdString()}) {
        SCOPED_TRACE(request);
        const httplib::Result answer = client->Get(request);
        ASSERT_TRUE(answer);
        EXPECT_GE(answer->status, 400);
        EXPECT_EQ(answer->body.find(kSecret.toStdString()), std::string::npos);
    }
}

TEST_F(ContentServerTest, releaseListHoldsOnlyTheAskedCodes) {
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
            EXPECT_TRUE(record["updated_at"].toString().startsWith("2025-01-1"));
        }
        EXPECT_EQ(langues, expected);
    }
}

TEST_F(ContentServerTest, messagesFollowTheQuery) {
    writeFile(content("messages.json"), R"([
        {"id": 1, "langue": "fr-fr", "type": "server", "is_active": true, "updated_at": "2025-01-01T00:00:00Z"},
        {"id": 2, "langue": "common", "type": "server", "is_active": true, "updated_at": "2025-03-01T00:00:00Z"},
        {"id": "3", "langue": "en-en", "type": "server", "is_active": true, "updated_at": "2025-02-01T00:00:00Z"},
        {"id": 4, "langue": "fr-fr", "type": "server", "is_active": false, "updated_at": "2025-04-01T00:00:00Z"},
        {"id": 5, "langue": "fr-fr", "type": "email", "is_active": true, "updated_at": "2025-05-01T00:00:00Z"}
    ])");
    const std::string fr = "langs%5B%5D=fr-fr&langs%5B%5D=common";
    const std::string appTail = "&type=server&is_active=true&per_page=1000";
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
    for (const std::string query : {"per_page=0", "is_active=maybe"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(client->Get("/api/auth/messages?" + query)->status, 400);
    }
}

TEST_F(ContentServerTest, writesSampleMessagesInSeveralLanguagesWhenNoneExist) {
    const QByteArray written = readFile(content("messages.json"));
    ASSERT_TRUE(QJsonDocument::fromJson(written).isArray()) << written.toStdString();

    QString query = "type=server&is_active=true&per_page=1000";
    for (const QString code :
         {"fr-fr", "en-en", "es-es", "pt-pt", "cn-zh", "sa-ar", "in-hi", "ir-fa", "common"})
        query += "&langs%5B%5D=" + code;
    const httplib::Result answer = client->Get("/api/auth/messages?" + query.toStdString());
    ASSERT_TRUE(answer);
    const QJsonArray data = json(answer)["data"].toArray();
    QSet<QString> translations;
    for (const QJsonValue &record : data) {
        for (const char *field : {"id", "content", "web_translation", "updated_at"})
            EXPECT_FALSE(record[field].isUndefined()) << field;
        translations.insert(record["web_translation"].toString());
    }
    EXPECT_GE(translations.size(), 8);
    EXPECT_LT(data.size(), QJsonDocument::fromJson(written).array().size())
        << "the sample keeps an inactive message for the filter";
}

TEST_F(ContentServerTest, updateEndpointsOfferOnlyANewerRelease) {
    const std::vector<std::string> endpoints = {"/update/prophet-tobrenn/prophet-tobrenn/linux-x86_64/",
                                                "/api/desktop/release/linux/x86_64/"};
    const auto status = [&](const std::string &endpoint, const std::string &version) {
        const httplib::Result answer = client->Get(endpoint + version);
        return answer ? answer->status : -1;
    };
    for (const std::string &endpoint : endpoints) {
        SCOPED_TRACE(endpoint);
        EXPECT_EQ(status(endpoint, "1.1.3"), 204) << "no manifest";
        writeManifest();
        EXPECT_EQ(status(endpoint, "1.2.0"), 204);
        EXPECT_EQ(status(endpoint, "1.10.0"), 204);
        EXPECT_EQ(status(endpoint, "not-a-version"), 400);

        const httplib::Result answer = client->Get(endpoint + "1.2.0-beta.1");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        const QJsonObject manifest = json(answer).toObject();
        EXPECT_EQ(manifest["version"], "1.2.0");
        EXPECT_EQ(manifest["notes"], "Faster search");
        const QJsonObject linux = manifest["platforms"]["linux-x86_64"].toObject();
        EXPECT_EQ(linux["url"], server->baseUrl() + "/updates/pkg-1.2.0.tar.gz");
        EXPECT_EQ(QByteArray::fromBase64(linux["signature"].toString().toLatin1()),
                  readFile(updates("pkg-1.2.0.tar.gz.minisig")));
        EXPECT_EQ(manifest["platforms"]["windows-x86_64"].toObject(),
                  (QJsonObject{{"url", "https://elsewhere.test/p.msi"}, {"signature", "given"}}));

        const httplib::Result package = client->Get(target(linux["url"].toString()));
        ASSERT_TRUE(package);
        EXPECT_EQ(package->body, "package bytes");
        QFile::remove(updates("manifest.json"));
    }

    ContentServer withoutUpdates(ServerOptions{root.filePath("content")});
    httplib::Client other("127.0.0.1", withoutUpdates.start());
    for (const std::string &endpoint : endpoints)
        EXPECT_EQ(other.Get(endpoint + "1.0.0")->status, 204);
}

struct BytesCase {
    std::string query;
    std::optional<std::string> contentLength;  // nothing: sent without one
    quint64 bodyBytes;
    bool complete;
};

TEST_F(ContentServerTest, testBytesStreamsTheAskedBody) {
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
    EXPECT_EQ(client->Get("/test/bytes")->status, 400);
}

TEST_F(ContentServerTest, testBytesWithoutLengthArriveInTheAskedChunks) {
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
    EXPECT_EQ(client->Get("/test/status/99")->status, 400);
}

TEST_F(ContentServerTest, answersOtherRequestsWhileABodyIsStreaming) {
    httplib::Client second("127.0.0.1", port);
    second.set_read_timeout(10);
    int secondStatus = 0;
    const httplib::Result streaming =
        client->Get("/test/bytes?size=4000&chunk=1000&delay_ms=20", [&](const char *, size_t) {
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
    program.start(CONTENT_SERVER_EXECUTABLE, {"--content", root.filePath("content"), "--media-port", "0"});
    ASSERT_TRUE(program.waitForStarted());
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
    EXPECT_EQ(programClient.Get(signedFile + "0")->status, 403);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString log = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_TRUE(log.contains("GET /files/fr/zefira_fr.db 200\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("GET /files/fr/zefira_fr.db 403\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("signature") || log.contains("expires")) << log.toStdString();
}

}  // namespace
}  // namespace tobrenn::contentserver
