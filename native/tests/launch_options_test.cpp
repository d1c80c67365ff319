#include "lib/launch_options.h"
#include "config/settings.h"
#include "config/updater.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

const QString kProgram = QStringLiteral("/opt/prophet-tobrenn/prophet-tobrenn");

TEST(LaunchOptions, startsFromTheBuiltInSettings) {
    const LaunchOptions options = LaunchOptions::parse({kProgram});
    EXPECT_EQ(options.contentApiBase, QString::fromUtf8(config::kContentApiBase));
    EXPECT_EQ(options.updateEndpoints, config::updateEndpoints());
    EXPECT_EQ(options.updaterPublicKey, QString::fromLatin1(config::kUpdaterPublicKey));
    EXPECT_EQ(options.downloadStallLimit, kStallLimit);
}

// The update test runs the installed program against its own server and key, among options of
// Qt and of the web engine.
TEST(LaunchOptions, takesWhatTheCommandLineOverridesAndLeavesOtherOptionsAlone) {
    const QStringList given{QStringLiteral("-platform"),
                            QStringLiteral("offscreen"),
                            QStringLiteral("--update-endpoint"),
                            QStringLiteral("http://127.0.0.1:8000/a/{{current_version}}"),
                            QStringLiteral("--content-api=http://127.0.0.1:8000/api"),
                            QStringLiteral("--remote-debugging-port=9222"),
                            QStringLiteral("--update-endpoint"),
                            QStringLiteral("http://127.0.0.1:8000/b"),
                            QStringLiteral("--updater-public-key"),
                            QStringLiteral("dW50cnVzdGVkIGNvbW1lbnQ6IHRlc3Q=")};
    const LaunchOptions options = LaunchOptions::parse(QStringList{kProgram} + given);
    EXPECT_EQ(options.contentApiBase, QStringLiteral("http://127.0.0.1:8000/api"));
    EXPECT_EQ(options.updateEndpoints,
              (QStringList{QStringLiteral("http://127.0.0.1:8000/a/{{current_version}}"),
                           QStringLiteral("http://127.0.0.1:8000/b")}));
    EXPECT_EQ(options.updaterPublicKey, QStringLiteral("dW50cnVzdGVkIGNvbW1lbnQ6IHRlc3Q="));
}

// The fault tests wait a second or two for a stall rather than 30 s; a value that is not a
// positive number of milliseconds keeps the limit a reader's machine has.
TEST(LaunchOptions, takesADownloadStallLimitInMillisecondsAndIgnoresAnyOtherValue) {
    const auto limitGiven = [](const QString &value) {
        return LaunchOptions::parse({kProgram, QStringLiteral("--download-stall-limit"), value})
            .downloadStallLimit;
    };
    EXPECT_EQ(limitGiven(QStringLiteral("1500")), std::chrono::milliseconds(1500));
    for (const QString &ignored :
         {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("soon"), QString()})
        EXPECT_EQ(limitGiven(ignored), kStallLimit) << ignored.toStdString();
}

}  // namespace
}  // namespace tobrenn
