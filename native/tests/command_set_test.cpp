/*
 * Checks the command set as the program assembles it, against the main window's grants and the
 * page's sources. One test reads the command names out of the sources and compares them with the
 * granted and registered names; another registers names twice; the last sends calls through a
 * bridge and looks for the refusal each path should meet. User folders lie in a temporary home, so
 * the commands work on paths there.
 */
#include "lib/command_set.h"
#include "config/permissions.h"
#include "download/download_manager.h"
#include "pdf/pdf_printer.h"
#include "shell/base_directories.h"
#include "shell/bridge.h"
#include "shell/command_registry.h"
#include "shell/event_hub.h"
#include "shell/system_opener.h"
#include "support/command_call.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

// The facility commands the page calls: the "<facility>|<command>" literals of its sources, its
// tests and test helpers left out, and of the bootstrap script that the host puts before them.
QSet<QString> commandsThePageCalls() {
    const QDir root(QStringLiteral(TOBRENN_SOURCE_DIR));
    QStringList sources{root.filePath(QStringLiteral("native/shell/page_bootstrap.js"))};
    QDirIterator found(root.filePath(QStringLiteral("ui")), {QStringLiteral("*.ts"), QStringLiteral("*.tsx")},
                       QDir::Files, QDirIterator::Subdirectories);
    // Leaves out "/ui/testing/setup.ts" and "/ui/reader/page.test.tsx", but keeps
    // "/ui/reader/page.tsx". A command used only by a test must not count as called by the page.
    const QRegularExpression notThePage(QStringLiteral("/ui/(testing|dist|node_modules)/|\\.test\\.tsx?$"));
    while (found.hasNext()) {
        const QString path = found.next();
        if (!notThePage.match(path).hasMatch())
            sources << path;
    }
    // The closing quote must equal the opening one, through \1. Only a name written whole between
    // single or double quotes is found, in lower case letters and underscores; one put together at
    // run time or written in backticks would be missed and its grant reported as unused.
    const QRegularExpression literal(QStringLiteral("(['\"])([a-z_]+\\|[a-z_]+)\\1"));
    QSet<QString> commands;
    for (const QString &source : sources) {
        QFile file(source);
        // An expectation and not an assertion, because gtest's fatal assertions need a function
        // that returns void. An unreadable file marks the test as failed and the loop goes on.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
        // The second group is the name without its quotes, and the set drops repeated uses.
        for (const QRegularExpressionMatch &match : literal.globalMatch(QString::fromUtf8(file.readAll())))
            commands.insert(match.captured(2));
    }
    return commands;
}

// Joins facility and command with "|", so "fs" and "exists" give "fs|exists", the same form as the
// literals in the page's sources and the registered names.
QSet<QString> grantedCommands() {
    QSet<QString> granted;
    for (const config::Grant &grant : config::mainWindowGrants())
        for (const QString &command : grant.commands)
            granted.insert(grant.facility + u'|' + command);
    return granted;
}

// The program's own command set, from stand-in parts.
class CommandSetTest : public ::testing::Test {
protected:
    // Built anew for each registration from the fixture's members. The updater gets no endpoints
    // and no key, and exit and restart do nothing, so a command that reached them could not end
    // the test program.
    CommandSetParts parts() {
        return {.directories = directories,
                .events = events,
                .opener = opener,
                .downloads = downloads,
                .pdf = pdf,
                .updater = {.endpoints = {},
                            .currentVersion = QStringLiteral("1.1.3"),
                            .publicKey = {},
                            .target = {QStringLiteral("linux"), QStringLiteral("x86_64")},
                            .installLocation = {}},
                .process = {.exit = [](int) {}, .restart = [] {}}};
    }

    // Must come before the directories, whose paths are made from it. The folder and what the
    // commands leave in it are removed with the fixture.
    QTemporaryDir home;
    const BaseDirectories directories = BaseDirectories::fromUserFolders(
        {home.path(), home.filePath(".local/share"), home.filePath("Downloads"), {}},
        "com.prophettobrenn.org", {});
    EventHub events;
    const SystemOpener opener;
    DownloadManager downloads;
    PdfPrinter pdf;
};

// Grants named commands that were not registered, and commands the page never calls.
TEST_F(CommandSetTest, grantsExactlyTheRegisteredCommandsThePageCalls) {
    CommandRegistry registry;
    registerCommands(registry, parts());
    const QStringList names = registry.names();
    const QSet<QString> registered(names.cbegin(), names.cend());
    const QSet<QString> granted = grantedCommands();

    EXPECT_TRUE(granted.contains(QStringLiteral("sql|load"))) << "the page's sources were not read";
    for (const QString &command : granted)
        EXPECT_TRUE(registered.contains(command))
            << command.toStdString() << " is granted but not registered";
    // Together with the loop below this makes the two sets equal: a call without a grant fails
    // here, a grant without a call fails there. Host commands such as "greet" have no "|" and take
    // no part in the comparison.
    const QSet<QString> called = commandsThePageCalls();
    for (const QString &command : called)
        EXPECT_TRUE(granted.contains(command))
            << "the page calls " << command.toStdString() << " without a grant";
    for (const QString &command : granted)
        EXPECT_TRUE(called.contains(command))
            << command.toStdString() << " is granted but the page never calls it";
    // Stricter than the loops above: a command of the opener facility would fail here even if it
    // were registered, granted and called by the page.
    for (const QString &command : granted)
        EXPECT_FALSE(command.startsWith(QLatin1String("opener|"))) << command.toStdString();
}

// Registering a name twice silently replaced the first command.
TEST_F(CommandSetTest, aNameRegisteredTwiceIsAnErrorAtStart) {
    // Tries a single command first, then the whole set. The first registration has to succeed each
    // time, since an exception outside EXPECT_THROW would fail the test.
    CommandRegistry registry;
    const auto greet = [] {
        return syncCommand(QStringLiteral("greet"), {}, [](const QJsonObject &) { return 1; });
    };
    registry.addCommand(greet());
    EXPECT_THROW(registry.addCommand(greet()), std::logic_error);

    CommandRegistry twice;
    registerCommands(twice, parts());
    EXPECT_THROW(registerCommands(twice, parts()), std::logic_error);
}

// The program's own wiring: each command that takes a path gets the scope of its kind. A page once
// replaced ~/.bashrc and the shipped common.db through download_audio, and opened any SQLite file.
TEST_F(CommandSetTest, theAssembledCommandsHoldEachPathToItsScope) {
    CommandRegistry registry;
    registerCommands(registry, parts());
    const Bridge bridge(registry, QStringLiteral("main"), config::mainWindowGrants());
    // From here on this name means the folder's path and hides the fixture's download manager.
    const QString downloads = directories.download;
    const QString media = downloads + "/Alvectobrenn/";
    const QString database = directories.appData + "/common/common.db";
    // The order matters: the first row creates the folder that the read_dir row for "Alvectobrenn"
    // lists later. The download rows aim at the local machine and must fail for their path, not
    // for a connection. Both open_file rows expect a refusal, so no application should start. The
    // last two rows are stopped by the window's grants, not by a path scope.
    const struct {
        const char *command;
        QJsonObject args;
        const char *refusal;  // empty: answered without a refusal
    } cases[] = {
        {"fs|mkdir", {{"path", "Alvectobrenn/Sermons"}, {"baseDir", "Download"}, {"recursive", true}}, ""},
        {"fs|exists", {{"path", "common/common.db"}, {"baseDir", "AppData"}}, ""},
        {"fs|mkdir", {{"path", ".bashrc"}, {"baseDir", "Home"}}, "forbidden path"},
        {"fs|read_dir", {{"path", "."}, {"baseDir", "Home"}}, "forbidden path"},
        {"fs|read_dir", {{"path", "Alvectobrenn"}, {"baseDir", "Download"}}, ""},
        {"sql|load", {{"db", "sqlite:" + home.filePath(".bashrc")}}, "forbidden path"},
        {"sql|load", {{"db", "sqlite:" + media + "x.db"}}, "forbidden path"},
        {"fetch_blob", {{"dbPath", media + "x.db"}, {"name", "s12"}}, "forbidden path"},
        {"open_file", {{"path", database}}, "forbidden path"},
        {"open_file", {{"path", downloads + "/notes.txt"}}, "forbidden path"},
        {"download_audio",
         {{"id", "1"}, {"url", "http://127.0.0.1:1/x"}, {"fileFullPath", database}},
         "forbidden path"},
        {"download_audio",
         {{"id", "2"}, {"url", "http://127.0.0.1:1/x"}, {"fileFullPath", home.filePath(".bashrc")}},
         "forbidden path"},
        {"download_database",
         {{"id", "3"}, {"url", "http://127.0.0.1:1/x"}, {"dbPath", downloads + "/zefira_fr.db"}},
         "forbidden path"},
        {"download_database",
         {{"id", "4"}, {"url", "http://127.0.0.1:1/x"}, {"dbPath", home.filePath(".bashrc")}},
         "forbidden path"},
        {"render_pdf", {{"html", "<p>x</p>"}, {"fileFullPath", downloads + "/notes.pdf"}}, "forbidden path"},
        {"render_pdf", {{"html", "<p>x</p>"}, {"fileFullPath", home.filePath("x.pdf")}}, "forbidden path"},
        {"fs|read_text_file",
         {{"path", "Alvectobrenn/x"}, {"baseDir", "Download"}},
         "is not allowed for window main"},
        {"sql|execute",
         {{"db", "sqlite:" + database}, {"query", "SELECT 1"}},
         "is not allowed for window main"},
    };
    for (const auto &c : cases) {
        // Shared with the responder, since a command may answer later and keep the responder
        // beyond this turn of the loop.
        auto answer = std::make_shared<test::CallResult>();
        bridge.call(
            QStringLiteral("main"), QString::fromLatin1(c.command), c.args,
            Responder([answer](bool ok, const QByteArray &json) { *answer = test::settledWith(ok, json); }));
        // Waits for commands that do not answer at once. Without an answer the assertion ends the
        // test, as there would be nothing to compare.
        ASSERT_TRUE(test::waitUntil([&] { return answer->settled; })) << c.command;
        // True when the text is not empty, as an empty one begins with its closing NUL. A refusal
        // is searched for within the message, so the words around it may differ between commands.
        if (*c.refusal) {
            EXPECT_TRUE(answer->error().contains(QLatin1String(c.refusal)))
                << c.command << ": " << answer->error().toStdString();
        } else {
            EXPECT_TRUE(answer->ok) << c.command << ": " << answer->error().toStdString();
        }
    }
    // The temporary home starts without this file, so finding it would mean that a refused command
    // had still written.
    EXPECT_FALSE(QFile::exists(home.filePath(".bashrc")));
    // The counterpart: a permitted call has to take effect on disk, not merely answer without an
    // error.
    EXPECT_TRUE(QFile::exists(downloads + "/Alvectobrenn/Sermons"));
}

}  // namespace
}  // namespace tobrenn
