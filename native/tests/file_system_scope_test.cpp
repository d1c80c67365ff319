/*
 * Checks which paths a file scope lets through, first by asking the scope directly and then by
 * running file commands that are bound to it. The fixture builds a small tree with links that lead
 * out of it, and the scope is made from the program's own configured patterns with the base
 * folders pointed into that tree. The command tests look at the disk or read back afterwards, so a
 * refusal that still changed something would be noticed.
 */
#include "config/permissions.h"
#include "shell/base_directories.h"
#include "shell/facilities/fs_facility.h"
#include "shell/file_system_scope.h"
#include "support/command_call.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

// A home with Downloads and application data inside it, and an "outside" folder beside it.
class ScopeTest : public ::testing::Test {
protected:
    ScopeTest() {
        // Resolves links in the temporary folder's own path first; otherwise a link above the tree
        // could make resolved paths differ from the folders named here.
        const QString root = QFileInfo(temp.path()).canonicalFilePath();
        home = root + "/home";
        outside = root + "/outside";
        directories = BaseDirectories{.appData = home + "/.local/share/com.prophettobrenn.org",
                                      .download = home + "/Downloads",
                                      .audio = home + "/Music",
                                      .home = home,
                                      .resource = root + "/program"};
        for (const QString &folder : {directories.appData, directories.download, outside})
            QDir().mkpath(folder);
        write(outside + "/secret.txt", "outside");
        QFile::link(outside, directories.download + "/escape");
        // The target is never created, so the link dangles: a write that followed it would make
        // planted.txt in the outside folder.
        QFile::link(outside + "/planted.txt", directories.download + "/dangling");
    }

    static void write(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        // A failed assertion leaves only this helper, so the constructor that called it carries
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    FileSystemScope scope() const { return FileSystemScope(config::fileSystemScope(), directories); }

    // Normalises first, as the raw paths in the cases may still hold parts such as "..".
    bool allows(const QString &path) const { return scope().allows(FileSystemScope::normalise(path)); }

    QTemporaryDir temp;
    QString home;
    QString outside;
    BaseDirectories directories;
};

TEST_F(ScopeTest, allowsTheUserFoldersAndNothingElse) {
    // The climbing rows start inside an allowed folder, so comparing the beginning of the text
    // would let them pass. From home/Downloads, two steps up reach the root of the tree, and
    // outside/secret.txt there is a real file.
    const struct {
        QString path;
        bool allowed;
    } cases[] = {
        {directories.download, true},
        {directories.download + "/Alvectobrenn/Sermons/fr/fr/12.mp3", true},
        {directories.appData + "/fr/zefira_fr.db", true},
        {home + "/notes.txt", true},
        {"/etc/passwd", false},
        {outside + "/secret.txt", false},
        {directories.download + "/../../outside/secret.txt", false},
        {directories.download + "/../../../../../../etc/passwd", false},
        {directories.download + "/escape/secret.txt", false},  // a link leading out
        {directories.download + "/escape", false},
        {directories.download + "/dangling", false},  // writing through it would create its target
    };
    for (const auto &c : cases)
        EXPECT_EQ(allows(c.path), c.allowed) << c.path.toStdString();
}

TEST_F(ScopeTest, matchesOneFolderWithStarAndAnyDepthWithDoubleStar) {
    // A single star stands for exactly one name: Downloads/a.mp3 matches, while Sermons/a.mp3 is
    // one level too deep and the folder itself has no name to match.
    const FileSystemScope onlyDirectChildren({"$DOWNLOAD/*"}, directories);
    EXPECT_TRUE(onlyDirectChildren.allows(directories.download + "/a.mp3"));
    EXPECT_FALSE(onlyDirectChildren.allows(directories.download + "/Sermons/a.mp3"));
    EXPECT_FALSE(onlyDirectChildren.allows(directories.download));
    const FileSystemScope anyDepth({"$APPDATA/**"}, directories);
    EXPECT_TRUE(anyDepth.allows(directories.appData + "/cn/zefira_zh.db"));
    // A pattern gives access under its own base folder and no other.
    EXPECT_FALSE(anyDepth.allows(directories.download + "/x"));
}

TEST_F(ScopeTest, fsFacilityRefusesOutsidePathsAndChangesNothing) {
    FsFacility fs(directories, scope());
    const QList<Command> commands = fs.commands();
    // These rows cover absolute paths, climbs out of a base folder and links, for commands that
    // read, write, remove and rename. In the rename the source leads out while the destination is
    // inside, so checking the destination alone would copy an outside file in.
    const struct {
        const char *command;
        QJsonObject args;
    } refused[] = {
        {"read_text_file", {{"path", "/etc/passwd"}}},
        {"read_text_file", {{"path", "../../etc/passwd"}, {"baseDir", "Download"}}},
        {"read_text_file", {{"path", "escape/secret.txt"}, {"baseDir", "Download"}}},
        {"write_text_file", {{"path", "dangling"}, {"baseDir", "Download"}, {"data", "x"}}},
        {"remove", {{"path", outside + "/secret.txt"}}},
        {"rename", {{"from", "escape/secret.txt"}, {"to", "stolen.txt"}, {"baseDir", "Download"}}},
    };
    for (const auto &c : refused) {
        const test::CallResult result = test::call(test::commandNamed(commands, c.command), c.args);
        EXPECT_FALSE(result.ok) << c.command;
        EXPECT_TRUE(result.error().startsWith("forbidden path")) << result.error().toStdString();
    }
    // The remove left its file in place, the write did not create the link's target, and the
    // rename brought nothing in.
    EXPECT_TRUE(QFile::exists(outside + "/secret.txt"));
    EXPECT_FALSE(QFile::exists(outside + "/planted.txt"));
    EXPECT_FALSE(QFile::exists(directories.download + "/stolen.txt"));
}

TEST_F(ScopeTest, fsFacilityWorksInsideTheScopeWithABaseFolder) {
    FsFacility fs(directories, scope());
    const QList<Command> commands = fs.commands();
    const auto run = [&](const char *command, const QJsonObject &args) {
        return test::call(test::commandNamed(commands, command), args);
    };
    // The folder comes first because the write below puts its file in it. The steps from here to
    // the removal depend on each other in this order.
    ASSERT_TRUE(run("mkdir", {{"path", "fr"}, {"baseDir", "AppData"}, {"recursive", true}}).ok);
    // The data is base64 for the six bytes "SQLite": read_text_file gives the text, read_file
    // gives the base64 again, and stat reports a size of 6.
    ASSERT_TRUE(run("write_file", {{"path", "fr/zefira_fr.db"}, {"baseDir", "AppData"},
                                   {"data", "U1FMaXRl"}, {"encoding", "base64"}}).ok);
    EXPECT_EQ(run("exists", {{"path", "fr/zefira_fr.db"}, {"baseDir", "AppData"}}).value, true);
    EXPECT_EQ(run("read_text_file", {{"path", directories.appData + "/fr/zefira_fr.db"}}).value, "SQLite");
    EXPECT_EQ(run("read_file", {{"path", "fr/zefira_fr.db"}, {"baseDir", "AppData"}}).value, "U1FMaXRl");
    // One baseDir serves both ends of the rename.
    EXPECT_TRUE(run("rename", {{"from", "fr/zefira_fr.db"}, {"to", "fr/old.db"}, {"baseDir", "AppData"}}).ok);
    EXPECT_EQ(run("stat", {{"path", "fr/old.db"}, {"baseDir", "AppData"}}).value.toObject()["size"], 6);
    // The folder still holds old.db, so the removal has to be recursive.
    EXPECT_TRUE(run("remove", {{"path", "fr"}, {"baseDir", "AppData"}, {"recursive", true}}).ok);
    EXPECT_EQ(run("exists", {{"path", "fr"}, {"baseDir", "AppData"}}).value, false);
    // Text that is not base64 must fail the write instead of storing whatever could be decoded.
    EXPECT_FALSE(run("write_file", {{"path", "x"}, {"baseDir", "AppData"}, {"data", "%%"}, {"encoding", "base64"}}).ok);
}

}  // namespace
}  // namespace tobrenn
