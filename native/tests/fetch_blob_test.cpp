#include "core/log.h"
#include "lib/host_commands.h"
#include "shell/system_opener.h"
#include "support/captured_log.h"
#include "support/command_call.h"
#include "support/sqlite_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

class FetchBlobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::createDatabase(
            path, {QStringLiteral("CREATE TABLE image_sermons (name TEXT, file BLOB)"),
                   QStringLiteral("INSERT INTO image_sermons VALUES ('s12', x'89504e4700ff0a'), "
                                  "('empty', x''), ('label', 'not bytes')")});
    }

    test::CallResult fetch(const QString &dbPath, const QString &name) {
        return test::call(test::commandNamed(commands, QStringLiteral("fetch_blob")),
                          {{"dbPath", dbPath}, {"name", name}});
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zefira_fr.db"));
    const QList<Command> commands = hostCommands(SystemOpener());
};

TEST_F(FetchBlobTest, answersTheStoredBytesAsNumbersAndLogsTheirCount) {
    const test::CapturedLog log(logCommands());
    const test::CallResult result = fetch(path, QStringLiteral("s12"));
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_EQ(result.value.toArray(), (QJsonArray{0x89, 0x50, 0x4e, 0x47, 0x00, 0xff, 0x0a}));
    EXPECT_EQ(log.lines(), QStringList{"Fetched blob for s12: 7 bytes"});

    EXPECT_EQ(fetch(path, QStringLiteral("empty")).value, QJsonValue(QJsonArray()));
    EXPECT_EQ(fetch(QStringLiteral("file:") + path, QStringLiteral("s12")).value.toArray().size(),
              7);
}

TEST_F(FetchBlobTest, failsWithTheEngineTextAndNeverCreatesAMissingFile) {
    EXPECT_EQ(fetch(path, QStringLiteral("unknown")).error(),
              QStringLiteral("Query returned no rows"));
    EXPECT_TRUE(fetch(path, QStringLiteral("label"))
                    .error()
                    .contains(QLatin1String("does not hold a blob")));

    const QString missing = dir.filePath(QStringLiteral("absent.db"));
    EXPECT_EQ(fetch(missing, QStringLiteral("s12")).error(),
              QStringLiteral("unable to open database file"));
    EXPECT_FALSE(QFile::exists(missing));
    // Even when asked through a URI that would allow creating it.
    EXPECT_FALSE(fetch(QStringLiteral("file:%1?mode=rwc").arg(missing), QStringLiteral("s12")).ok);
    EXPECT_FALSE(QFile::exists(missing));

    const QString other = dir.filePath(QStringLiteral("common.db"));
    test::createDatabase(other, {QStringLiteral("CREATE TABLE songs (name TEXT)")});
    EXPECT_EQ(fetch(other, QStringLiteral("s12")).error(),
              QStringLiteral("no such table: image_sermons"));
}

}  // namespace
}  // namespace tobrenn
