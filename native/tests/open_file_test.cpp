#include "lib/host_commands.h"
#include "shell/system_opener.h"
#include "support/command_call.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

// Polls until the condition holds or ten seconds pass.
bool waitUntil(const std::function<bool()> &condition) {
    QDeadlineTimer deadline(10'000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

// Stands in for the system's opener: records how many arguments it got and the first one.
class OpenFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written beside and renamed, so the test never reads a half-written record.
        script.write(
            QStringLiteral(
                "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                .arg(record)
                .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner));
    }

    test::CallResult openFile(const QString &path) {
        return test::call(test::commandNamed(commands, QStringLiteral("open_file")),
                          {{"path", path}});
    }

    QTemporaryDir dir;
    const QString opener = dir.filePath(QStringLiteral("opener.sh"));
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QList<Command> commands = hostCommands(SystemOpener(opener));
};

TEST_F(OpenFileTest, handsAPathWithShellCharactersOverAsOneArgument) {
    const QString path =
        dir.filePath(QStringLiteral("Sermon 12 & \"Le 'Verset'\" $(id); `id` *.pdf"));
    const test::CallResult result = openFile(path);
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_TRUE(result.value.isNull());

    ASSERT_TRUE(waitUntil([&] { return QFile::exists(record); }));
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("1\n") + path);
}

TEST_F(OpenFileTest, refusesWhatIsNotAnAbsoluteFilePath) {
    for (const char *path : {"https://example.org", "notes.pdf", "--help", ""}) {
        EXPECT_FALSE(openFile(QString::fromUtf8(path)).ok) << path;
    }
    EXPECT_THROW(SystemOpener(opener).open(QStringLiteral("--version")), CommandError);
}

TEST_F(OpenFileTest, reportsAnOpenerThatCannotStart) {
    const QString absent = dir.filePath(QStringLiteral("no-such-opener"));
    try {
        SystemOpener(absent).open(dir.filePath(QStringLiteral("a.pdf")));
        ADD_FAILURE() << "handed over";
    } catch (const CommandError &error) {
        EXPECT_TRUE(error.message().contains(absent)) << error.message().toStdString();
    }
}

}  // namespace
}  // namespace tobrenn
