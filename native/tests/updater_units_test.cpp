/*
 * Checks the updater's parts that need no server or installed tree: filling in endpoint addresses,
 * comparing versions, parsing manifests and reading the public key. The tests feed text in and
 * compare the parsed value or the error. The manifest tests lean on two helpers: version() builds
 * the expected semantic version, and parseError() turns a thrown UpdateError into its message, or
 * an empty string on success. The endpoints and the key come from the program's own configuration,
 * so a change there can fail these tests.
 */
#include "config/updater.h"
#include "core/semantic_version.h"
#include "support/command_call.h"
#include "updater/endpoint_address.h"
#include "updater/minisign.h"
#include "updater/update_error.h"
#include "updater/update_manifest.h"
#include "updater/update_target.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

const UpdateTarget kLinux{QStringLiteral("linux"), QStringLiteral("x86_64")};

TEST(UpdaterEndpointAddress, fillsEveryPlaceholderPlainOrPercentEncoded) {
    // The first two cases put different separators between the same placeholders. The third has
    // them percent-encoded, with hex digits in upper and lower case (`%7B` and `%7b`). The last
    // has none and has to come back unchanged.
    const struct {
        const char *endpoint;
        const char *expected;
    } cases[] = {
        {"https://u.example/update/p/p/{{target}}-{{arch}}/{{current_version}}",
         "https://u.example/update/p/p/linux-x86_64/1.1.3"},
        {"https://u.example/api/desktop/release/{{target}}/{{arch}}/{{current_version}}",
         "https://u.example/api/desktop/release/linux/x86_64/1.1.3"},
        {"https://u.example/r/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/%7b%7bcurrent_version%7d%7d",
         "https://u.example/r/linux/x86_64/1.1.3"},
        {"http://127.0.0.1:8080/latest.json?v={{current_version}}",
         "http://127.0.0.1:8080/latest.json?v=1.1.3"},
        {"https://u.example/fixed", "https://u.example/fixed"},
    };
    for (const auto &item : cases)
        EXPECT_EQ(endpointAddress(QLatin1String(item.endpoint), QStringLiteral("1.1.3"), kLinux),
                  QUrl(QLatin1String(item.expected)))
            << item.endpoint;
    // The bracket of the IPv6 host is not closed, so filling in the architecture cannot yield a
    // valid URL. The result is an invalid QUrl, not an exception.
    EXPECT_FALSE(
        endpointAddress(QStringLiteral("http://[::1/{{arch}}"), QStringLiteral("1.1.3"), kLinux).isValid());
}

TEST(UpdaterEndpointAddress, configuredEndpointsEndWithTheRunningVersion) {
    for (const QString &endpoint : config::updateEndpoints()) {
        const QUrl address = endpointAddress(endpoint, QStringLiteral("1.1.3"), UpdateTarget::current());
        EXPECT_EQ(address.scheme(), QStringLiteral("https"));
        EXPECT_TRUE(address.path().endsWith(QStringLiteral("/1.1.3"))) << address.toString().toStdString();
        EXPECT_FALSE(address.toString().contains(QLatin1Char('{')));
    }
    // Ties the test to a Linux x86_64 build: on another platform this line fails.
    EXPECT_EQ(UpdateTarget::current().platformKey(), QStringLiteral("linux-x86_64"));
}

SemanticVersion version(const char *text) {
    const std::optional<SemanticVersion> parsed = SemanticVersion::parse(QLatin1String(text));
    // Throwing makes a mistyped version in a test fail with its text instead of dereferencing an
    // empty optional.
    if (!parsed)
        throw std::invalid_argument(text);
    return *parsed;
}

TEST(SemanticVersion, ordersByPrecedence) {
    // Each is lower than the next (semver.org's own example among them).
    const char *ascending[] = {
        "0.9.9",      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
        "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
        "1.0.0",      "1.1.3",        "1.1.10",        "1.10.0",
        "2.0.0-0",    "2.0.0",        "10.0.0",        "18446744073709551615.0.0",
    };
    // Compares each neighbouring pair in both directions, 15 pairs for the 16 entries. Numbers
    // compare by value, so 1.1.3 comes before 1.1.10, and a pre-release such as 2.0.0-0 comes
    // after 1.10.0 but before 2.0.0.
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(version(ascending[i]), version(ascending[i + 1])) << ascending[i];
        EXPECT_GT(version(ascending[i + 1]), version(ascending[i])) << ascending[i];
    }
    EXPECT_EQ(version("1.2.3+build.1"), version("1.2.3+build.2"));
    EXPECT_EQ(version("v1.2.3"), version("1.2.3"));
    EXPECT_LT(version("1.0.0-2"), version("1.0.0-10"));
    // Both numbers exceed 64 bits, whose largest value is 18446744073709551615, so pre-release
    // numbers cannot be compared through such an integer. Twenty nines are still below the
    // 21-digit number.
    EXPECT_LT(version("1.0.0-99999999999999999999"), version("1.0.0-100000000000000000000"));
}

TEST(SemanticVersion, refusesWhatIsNoSemanticVersion) {
    // Covers absent, surplus and empty parts, leading zeros, surrounding white space and a
    // non-ASCII letter. The last entry is 2^64, one more than the major number accepted in the
    // test above.
    for (const char *text :
         {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01", "1.2.3-a..b", "1.2.3+",
          "a.b.c", " 1.2.3", "1.2.3\n", "1.2.3-é", "18446744073709551616.0.0"}) {
        // Declared inside the loop, so a reason left from an earlier text cannot hide that none
        // was set.
        QString reason;
        EXPECT_FALSE(SemanticVersion::parse(QString::fromUtf8(text), &reason)) << text;
        EXPECT_FALSE(reason.isEmpty()) << text;
    }
}

QString parseError(const char *json) {
    try {
        UpdateManifest::parse(json, QStringLiteral("linux-x86_64"));
    } catch (const UpdateError &error) {
        return error.message();
    }
    return {};
}

TEST(UpdaterManifest, readsThisPlatformsPackage) {
    const UpdateManifest flat = UpdateManifest::parse(
        R"({"version":"v1.2.0","notes":"Fixes","pub_date":"2024-05-01T10:20:30.123+02:00",
            "url":"https://u.example/p.tar.gz","signature":"c2ln"})",
        QStringLiteral("linux-x86_64"));
    // The version text keeps its `v`, while semanticVersion compares equal to 1.2.0 without it.
    EXPECT_EQ(flat.version, QStringLiteral("v1.2.0"));
    EXPECT_EQ(flat.semanticVersion, version("1.2.0"));
    EXPECT_EQ(flat.notes, QStringLiteral("Fixes"));
    EXPECT_EQ(flat.pubDate, QStringLiteral("2024-05-01T10:20:30.123+02:00"));
    EXPECT_EQ(flat.url, QUrl(QStringLiteral("https://u.example/p.tar.gz")));
    EXPECT_EQ(flat.signature, QStringLiteral("c2ln"));

    // With `platforms` present the package comes from the entry for the requested key; the Windows
    // entry before it has to be passed over.
    const UpdateManifest perPlatform = UpdateManifest::parse(
        R"({"version":"1.2.0","platforms":{
              "windows-x86_64":{"url":"https://u.example/setup.msi","signature":"d2lu"},
              "linux-x86_64":{"url":"http://127.0.0.1:1/p.tar.gz","signature":"bGlu"}}})",
        QStringLiteral("linux-x86_64"));
    EXPECT_EQ(perPlatform.url, QUrl(QStringLiteral("http://127.0.0.1:1/p.tar.gz")));
    EXPECT_EQ(perPlatform.signature, QStringLiteral("bGlu"));
    EXPECT_FALSE(perPlatform.notes);
    EXPECT_FALSE(perPlatform.pubDate);

    // Accepted spellings include lower-case `t` and `z`, a space in place of `T`, an offset with
    // minutes, nine fraction digits, and 29 February in a leap year.
    for (const char *date : {"2024-05-01T10:20:30Z", "2024-05-01t10:20:30z", "2024-05-01 10:20:30-05:30",
                             "2020-02-29T00:00:00.123456789Z"}) {
        const QString json =
            QStringLiteral(R"({"version":"1.2.0","pub_date":"%1","url":"https://u.example/p",)"
                           R"("signature":"s"})")
                .arg(QLatin1String(date));
        EXPECT_EQ(parseError(json.toUtf8().constData()), QString()) << date;
    }
}

TEST(UpdaterManifest, failsWithTheReasonTheCheckReports) {
    // Once `platforms` is there, a top-level `url` does not stand in for an absent platform entry,
    // as the third case shows. The dates fail for different reasons: not a date, no time, no
    // offset, and 30 February.
    const struct {
        const char *json;
        const char *error;  // the whole message, or its beginning when it ends in ": "
    } cases[] = {
        {R"({"version":"1.2.0","signature":"s"})", "the `url` field was not set on the updater response"},
        {R"({"version":"1.2.0","url":"https://u.example/p"})",
         "the `signature` field was not set on the updater response"},
        {R"({"version":"1.2.0","platforms":{"windows-x86_64":{"url":"https://u.example/p","signature":"s"}},
             "url":"https://u.example/p","signature":"s"})",
         "the `url` field was not set on the updater response"},
        {R"({"version":"1.2.0","platforms":{"linux-x86_64":{"url":"https://u.example/p"}}})",
         "the `signature` field was not set on the updater response"},
        {R"({"version":"1.2.0","pub_date":"yesterday","url":"https://u.example/p","signature":"s"})",
         "invalid value for `pub_date`: "},
        {R"({"version":"1.2.0","pub_date":"2024-05-01","url":"https://u.example/p","signature":"s"})",
         "invalid value for `pub_date`: "},
        {R"({"version":"1.2.0","pub_date":"2024-05-01T10:20:30","url":"https://u.example/p","signature":"s"})",
         "invalid value for `pub_date`: "},
        {R"({"version":"1.2.0","pub_date":"2023-02-30T10:20:30Z","url":"https://u.example/p","signature":"s"})",
         "invalid value for `pub_date`: "},
        {R"({"version":"1.2","url":"https://u.example/p","signature":"s"})", "invalid value for `version`: "},
        {R"({"url":"https://u.example/p","signature":"s"})",
         "the `version` field was not set on the updater response"},
        {R"({"version":"1.2.0","url":"file:///etc/passwd","signature":"s"})", "invalid value for `url`: "},
        {R"({"version":"1.2.0","url":"https://u.example/p","signature":7})",
         "invalid value for `signature`: "},
        {R"({"version":"1.2.0","platforms":[],"url":"https://u.example/p","signature":"s"})",
         "invalid value for `platforms`: "},
        {R"(["not an object"])", "the updater response is not a JSON object"},
        {R"({"version":)", "the updater response is not valid JSON: "},
    };
    for (const auto &item : cases) {
        const QString error = parseError(item.json);
        const QString expected = QLatin1String(item.error);
        // A message with such a beginning must also say something after it, so an empty detail
        // fails here.
        if (expected.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(error.startsWith(expected) && error.size() > expected.size()) << error.toStdString();
        else
            EXPECT_EQ(error, expected) << item.json;
    }
}

TEST(UpdaterPublicKey, configuredKeyIsAReadableMinisignKey) {
    const QString key = QString::fromLatin1(config::kUpdaterPublicKey);
    EXPECT_EQ(key.size(), 152);
    // Signed by another key: the configured one is read, and only the key ids disagree.
    const QString foreignSignature = QString::fromLatin1(
        QByteArrayLiteral("untrusted comment: signature from minisign secret key\n"
                          "RUS1W5y8FjNt9WcNGUiVvkLYP4w7rMbTtRqGGc7DzB73GfsDhpO79KEHaLEwuq4hZG4yEwLk"
                          "ToAtIZt7FF7rGQ/voZMsDv2qOA8=\n"
                          "trusted comment: timestamp:1797334473\tfile:f\thashed\n"
                          "uvc5JGNg/Fvh46j2hy6/"
                          "iuHzl+gohbSER0KC9LCpsVuzgioeHWAuD2gqLfvev9SLDhwhWA93MN/54YQvZgk9Ag==\n")
            .toBase64());
    try {
        verifyMinisign("hello\n", foreignSignature, key);
        FAIL() << "a foreign signature verified";
    } catch (const UpdateError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The signature verification failed"));
        // The message is the same for other verification failures, so the key id in the detail is
        // what shows that the key was read and the comparison of ids was reached.
        EXPECT_TRUE(error.detail().contains(QStringLiteral("634553B55A6394DD")))
            << error.detail().toStdString();
    }
}

}  // namespace
}  // namespace tobrenn
