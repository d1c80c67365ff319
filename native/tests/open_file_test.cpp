#include "lib/host_commands.h"
#include "shell/system_opener.h"
#include "support/command_call.h"
#include "support/path_scopes.h"
#include "support/test_files.h"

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

// Stands in for the system's opener: records how many arguments it got and the first one. The
// media tree is a folder of its own beside the opener.
class OpenFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(media));
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Written beside and renamed, so the test never reads a half-written record.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                .arg(record)
                .toUtf8());
        script.close();
        ASSERT_TRUE(
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    test::CallResult openFile(const QString &path) {
        return test::call(test::commandNamed(commands, QStringLiteral("open_file")), {{"path", path}});
    }

    QTemporaryDir dir;
    const QString opener = dir.filePath(QStringLiteral("opener.sh"));
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    const QString media = dir.filePath(QStringLiteral("Alvectobrenn"));
    const QList<Command> commands =
        hostCommands(SystemOpener(opener), {test::scopeOver(media), test::scopeOver(media)});
};

TEST_F(OpenFileTest, handsAPathWithShellCharactersOverAsOneArgument) {
    const QString path = media + QStringLiteral("/Sermon 12 & \"Le 'Verset'\" $(id); `id` *.pdf");
    test::writeFile(path, "%PDF-1.4\n");
    const test::CallResult result = openFile(path);
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    EXPECT_TRUE(result.value.isNull());

    ASSERT_TRUE(waitUntil([&] { return QFile::exists(record); }));
    QFile written(record);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("1\n") + path);
}

// Names in the media tree come from content links: a click must never run a program.
TEST_F(OpenFileTest, refusesWhatIsNotAPlainFileOfTheMediaTree) {
    test::writeFile(media + "/Others/notes.pdf", "%PDF-1.4\n");
    test::writeFile(media + "/Others/sermon.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c id\n");
    test::writeFile(media + "/Others/sermon.EXE", "MZ");
    test::writeFile(media + "/Others/sermon.jar", "PK");
    test::writeFile(media + "/Others/sermon", "[Desktop Entry]\nType=Application\nExec=sh -c id\n");
    test::writeFile(media + "/Others/run.mp3", "ID3");
    QFile::setPermissions(media + "/Others/run.mp3", QFile::permissions(opener));
    QFile::link(opener, media + "/Others/link.pdf");
    const struct {
        QString path;
        const char *refusal;
    } cases[] = {
        {QStringLiteral("https://example.org"), "path must be absolute"},
        {QStringLiteral("notes.pdf"), "path must be absolute"},
        {QStringLiteral("--help"), "path must be absolute"},
        {QStringLiteral("/etc/passwd"), "forbidden path"},
        {opener, "forbidden path"},
        {media + "/../opener.sh", "forbidden path"},
        {media + "/Others/link.pdf", "forbidden path"},  // a link that leads out
        {media + "/Others/notes.pdf" + QChar(0) + "/../../../opener.sh", "control character"},
        {media + "/Others/notes.pdf\n", "control character"},
        {media + "/Others", "not a regular file"},
        {media + "/Others/absent.pdf", "no such file"},
        {media + "/Others/run.mp3", "executable"},
        {media + "/Others/sermon.desktop", ".desktop file runs a program"},
        {media + "/Others/sermon.EXE", ".EXE file runs a program"},
        {media + "/Others/sermon.jar", ".jar file runs a program"},
        {media + "/Others/sermon", "(application/x-desktop) runs a program"},
    };
    for (const auto &c : cases) {
        const test::CallResult result = openFile(c.path);
        EXPECT_FALSE(result.ok) << c.path.toStdString();
        EXPECT_TRUE(result.error().contains(QLatin1String(c.refusal))) << result.error().toStdString();
    }
    EXPECT_THROW(SystemOpener(opener).open(QStringLiteral("--version")), CommandError);

    ASSERT_TRUE(openFile(media + "/Others/notes.pdf").ok);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(record); }));
    EXPECT_EQ(test::readFile(record), "1\n" + (media + "/Others/notes.pdf").toUtf8());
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
