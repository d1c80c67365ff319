/*
 * Checks how the updater picks a release and how it starts a package download, against servers on
 * the loopback address. The check tests go through check(), which builds a new facility for a list
 * of endpoints, runs its command and waits on the test's event loop while a server thread answers.
 * Counters and strings shared with the route handlers show which endpoints were asked, and with
 * what. The last test calls the download directly and gathers what its callbacks report.
 */
#include "shell/event_hub.h"
#include "support/raw_http_server.h"
#include "support/updater_fixture.h"
#include "updater/package_download.h"
#include "updater/update_check.h"
#include "updater/updater_facility.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace tobrenn {
namespace {

using test::callAndWait;
using test::commandNamed;
using test::LoopbackServer;

// Newer than the 1.1.3 that check() gives as the running version, so a check reaching this
// manifest finds an update. The line break inside the raw string is plain JSON whitespace.
const char kManifest[] =
    R"({"version":"1.2.0","notes":"New hymns","pub_date":"2024-05-01T10:20:30Z",
                             "url":"https://u.example/p.tar.gz","signature":"c2ln"})";

// Leaves the status alone, so a handler that has set 500 still answers 500, with a JSON body.
void answerJson(httplib::Response &response, const std::string &json) {
    response.set_content(json, "application/json");
}

// A check as the page runs it, against `endpoints`.
test::CallResult check(const QStringList &endpoints) {
    // Declared before the updater that is given it, so it is destroyed after it.
    EventHub events;
    UpdaterFacility updater({.endpoints = endpoints,
                             .currentVersion = QStringLiteral("1.1.3"),
                             .publicKey = {},
                             .target = {QStringLiteral("linux"), QStringLiteral("x86_64")},
                             .installLocation = {}},
                            events);
    // The whole wait happens inside this one expression, so the list that commandNamed refers into
    // lives until the answer is in, even if it is a temporary. The result is a copy and outlives
    // the updater.
    return callAndWait(commandNamed(updater.commands(), QStringLiteral("check")));
}

// A port on which nothing listens: bound, then released.
QString closedEndpoint() {
    // The address is built while the server still runs; its destructor then stops it and joins its
    // thread on return, so the caller gets a port that refuses connections.
    const LoopbackServer gone([](httplib::Server &) {});
    return gone.url(QStringLiteral("/gone"));
}

TEST(UpdaterCheck, answersTheNewerReleaseForThePage) {
    // The handler runs on the server's thread, while the strings belong to the test.
    std::mutex lock;
    std::string path, accept;
    const LoopbackServer server([&](httplib::Server &routes) {
        routes.Get(R"(/update/.*)", [&](const httplib::Request &request, httplib::Response &response) {
            const std::lock_guard guard(lock);
            path = request.path;
            accept = request.get_header_value("Accept");
            answerJson(response, kManifest);
        });
    });
    // The placeholders come both with plain braces and percent-encoded, and both must be filled
    // in: the path asked for below is /update/linux-x86_64/1.1.3.
    const test::CallResult result =
        check({server.url(QStringLiteral("/update/{{target}}-{{arch}}/%7B%7Bcurrent_version%7D%7D"))});
    ASSERT_TRUE(result.settled);
    EXPECT_TRUE(result.ok) << result.error().toStdString();
    // Whole objects are compared, so an extra key, such as the manifest's url or signature, would
    // fail here too.
    EXPECT_EQ(result.value.toObject(), (QJsonObject{{"version", "1.2.0"},
                                                    {"currentVersion", "1.1.3"},
                                                    {"date", "2024-05-01T10:20:30Z"},
                                                    {"body", "New hymns"}}));
    EXPECT_EQ(path, "/update/linux-x86_64/1.1.3");
    EXPECT_EQ(accept, "application/json");
}

TEST(UpdaterCheck, triesTheEndpointsInOrderUntilOneAnswers) {
    // Counts the requests for /release over the whole test; atomic because the server's thread
    // raises it.
    std::atomic_int secondAsked = 0;
    const LoopbackServer server([&](httplib::Server &routes) {
        routes.Get("/no-update",
                   [](const httplib::Request &, httplib::Response &response) { response.status = 204; });
        routes.Get("/broken", [](const httplib::Request &, httplib::Response &response) {
            response.status = 500;
            answerJson(response, R"({"error":"down"})");
        });
        routes.Get("/moved",
                   [](const httplib::Request &, httplib::Response &response) { response.status = 404; });
        routes.Get("/release", [&](const httplib::Request &, httplib::Response &response) {
            ++secondAsked;
            answerJson(response, kManifest);
        });
        // The same version as the running one: equal does not count as newer.
        routes.Get("/old-release", [](const httplib::Request &, httplib::Response &response) {
            answerJson(response, R"({"version":"1.1.3","url":"https://u.example/p","signature":"s"})");
        });
    });
    const auto at = [&](const char *path) { return server.url(QLatin1String(path)); };

    // 204 ends the check without an update: the next endpoint is not asked.
    test::CallResult result = check({at("/no-update"), at("/release")});
    EXPECT_TRUE(result.ok);
    // Null is an answer of its own here: text that is no JSON would have become undefined, for
    // which isNull() is false.
    EXPECT_TRUE(result.value.isNull());
    EXPECT_EQ(secondAsked, 0);

    // A failing status or an unreachable server passes on to the next endpoint.
    for (const QStringList &endpoints : {QStringList{at("/broken"), at("/release")},
                                         QStringList{closedEndpoint(), at("/moved"), at("/release")}}) {
        result = check(endpoints);
        EXPECT_TRUE(result.ok) << result.error().toStdString();
        EXPECT_EQ(result.value[QStringLiteral("version")], QJsonValue("1.2.0"));
    }
    // One request from each of the two lists above.
    EXPECT_EQ(secondAsked, 2);

    // A manifest that is not newer stops the check without an update.
    result = check({at("/old-release"), at("/release")});
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.value.isNull());
    EXPECT_EQ(secondAsked, 2);

    // Failing statuses, a refused connection and an empty list all end in the same rejection.
    for (const QStringList &endpoints :
         {QStringList{at("/broken"), at("/moved")}, QStringList{closedEndpoint()}, QStringList{}}) {
        result = check(endpoints);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error(), QStringLiteral("Could not fetch a valid release JSON from the remote"));
    }
}

TEST(UpdaterCheck, aBadManifestFailsTheCheckWithoutAskingFurther) {
    const struct {
        const char *manifest;
        const char *error;
    } cases[] = {
        {R"({"version":"1.2.0","signature":"s"})", "the `url` field was not set on the updater response"},
        {R"({"version":"1.2.0","url":"https://u.example/p"})",
         "the `signature` field was not set on the updater response"},
        {R"({"version":"1.2.0","pub_date":"1st of May","url":"https://u.example/p","signature":"s"})",
         "invalid value for `pub_date`: `1st of May` is not an RFC 3339 date and time"},
    };
    for (const auto &item : cases) {
        const LoopbackServer server([&](httplib::Server &routes) {
            routes.Get("/manifest", [&](const httplib::Request &, httplib::Response &response) {
                answerJson(response, item.manifest);
            });
            // A valid newer release, so a check that went on past the bad manifest would succeed
            // and fail the expectations below.
            routes.Get("/fallback", [&](const httplib::Request &, httplib::Response &response) {
                answerJson(response, kManifest);
            });
        });
        const test::CallResult result =
            check({server.url(QStringLiteral("/manifest")), server.url(QStringLiteral("/fallback"))});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error(), QLatin1String(item.error));
    }
}

// A server once sent a 600 MB manifest, read whole into memory (1.3 GB).
TEST(UpdaterCheck, aManifestPastItsBoundFailsTheCheck) {
    std::atomic_int fallbackAsked = 0;
    // One byte past the bound. Spaces are legal JSON whitespace, so the size is what sets this
    // body apart.
    const std::string large(kMaxManifestBytes + 1, ' ');
    const LoopbackServer server([&](httplib::Server &routes) {
        routes.Get("/announced", [&](const httplib::Request &, httplib::Response &response) {
            answerJson(response, large);
        });
        // No length announced, and no end for as long as the reader keeps reading.
        routes.Get("/endless", [](const httplib::Request &, httplib::Response &response) {
            // Sixteen pieces of 65536 bytes make exactly 1048576, so the seventeenth crosses the
            // bound. The write fails once the reader has hung up, and returning that false ends
            // the response.
            response.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink &sink) {
                const std::string piece(64 * 1024, ' ');
                return sink.write(piece.data(), piece.size());
            });
        });
        routes.Get("/fallback", [&](const httplib::Request &, httplib::Response &response) {
            ++fallbackAsked;
            answerJson(response, kManifest);
        });
    });
    for (const char *path : {"/announced", "/endless"}) {
        const test::CallResult result =
            check({server.url(QLatin1String(path)), server.url(QStringLiteral("/fallback"))});
        EXPECT_FALSE(result.ok) << path;
        EXPECT_EQ(result.error(), QStringLiteral("the updater response is larger than 1048576 bytes"))
            << path;
    }
    EXPECT_EQ(fallbackAsked, 0);
}

TEST(UpdaterPackageDownload, takesANegativeContentLengthForNoLength) {
    // The server hangs up after these bytes, so the closed connection marks the end of the body.
    const test::RawHttpServer negative(
        "HTTP/1.1 200 OK\r\nContent-Length: -5\r\nConnection: close\r\n\r\npackage");
    QNetworkAccessManager network;
    // Two levels tell two cases apart: the outer one is empty until `started` is called, the inner
    // one when it was called without a length.
    std::optional<std::optional<qint64>> announced;
    std::shared_ptr<QTemporaryFile> package;
    bool done = false;
    downloadPackage(network, QUrl(negative.url()),
                    {.started = [&](std::optional<qint64> length) { announced = length; },
                     .progress = [](qint64) {},
                     .done =
                         [&](std::shared_ptr<QTemporaryFile> file, const QString &) {
                             package = std::move(file);
                             // Keeping the pointer keeps the file: a QTemporaryFile by default
                             // removes itself from disk when destroyed, and it is read by name
                             // below.
                             done = true;
                         }});
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    ASSERT_TRUE(package);
    ASSERT_TRUE(announced.has_value()) << "never started";
    // The message is evaluated only when the comparison fails, which means a length is there to
    // dereference.
    EXPECT_EQ(*announced, std::nullopt) << **announced;
    EXPECT_EQ(test::readAll(package->fileName()), "package");
}

}  // namespace
}  // namespace tobrenn
