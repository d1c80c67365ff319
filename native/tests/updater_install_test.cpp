/*
 * Runs the updater's commands against a throwaway installed tree and a loopback HTTP server, then
 * looks at what is on disk. The server builds the manifest from the fixture's current package URL
 * and signature and reads the package from disk at each request, so a test can change these right
 * up to a command. A test publishes a package, runs `check` and then a download or install
 * command, as these act on what the step before them left. After a failed update the tree is
 * compared with a snapshot taken beforehand. The last tests call the unpacking and the directory
 * swap directly.
 */
#include "config/updater.h"
#include "content_server.h"
#include "shell/event_hub.h"
#include "support/updater_fixture.h"
#include "updater/directory_swap.h"
#include "updater/tree_archive.h"
#include "updater/update_error.h"
#include "updater/updater_facility.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>

namespace tobrenn {
namespace {

using test::callAndWait;
using test::commandNamed;
using test::TarEntry;

const QString kProgram = QStringLiteral("prophet-tobrenn");

// Every file, folder and link under `root` with its content or target and permissions: equal
// snapshots mean the tree was left exactly as it was.
std::map<QString, QString> snapshot(const QString &root) {
    std::map<QString, QString> tree;
    // Hidden and System bring in dot files and links whose target is gone, which would otherwise
    // drop out of the comparison. Links to folders are listed but not entered, as FollowSymlinks
    // is not set.
    QDirIterator entries(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // The link test comes first because isDir() and reading both follow a link, which would
        // then look like its target. Contents are stored as hex so that arbitrary bytes survive in
        // a QString: "old" becomes 6f6c64.
        const QString what = entry.isSymLink() ? QStringLiteral("link to ") + entry.symLinkTarget()
                             : entry.isDir()   ? QStringLiteral("folder")
                                               : QString::fromLatin1(test::readAll(entry.filePath()).toHex());
        tree[QDir(root).relativeFilePath(entry.filePath())] =
            what + QStringLiteral(" mode ") + QString::number(int(entry.permissions()), 16);
    }
    return tree;
}

QStringList siblingsOf(const QString &folder) {
    return QFileInfo(folder).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Against the tree written in SetUp this has changed contents, a new file, a new link and no
// `resources/old-only.txt`. The program has to stay at index 1, where
// aFailedUpdateLeavesTheInstalledTreeAsItWas removes it.
const QList<TarEntry> kNewTree = {
    TarEntry::folder(QStringLiteral("./")),
    TarEntry::file(QStringLiteral("./") + kProgram, "#!/bin/sh\necho 1.2.0\n", 0755),
    TarEntry::folder(QStringLiteral("./resources/")),
    TarEntry::file(QStringLiteral("./resources/common/common.db"), "new common"),
    TarEntry::file(QStringLiteral("./resources/notes.txt"), "new notes"),
    TarEntry::symlink(QStringLiteral("./resources/current"), QStringLiteral("common/common.db")),
};

class UpdaterInstall : public testing::Test {
protected:
    void SetUp() override {
        m_installed = m_root.filePath(QStringLiteral("Prophet Tobrenn"));
        test::writeAll(QDir(m_installed).filePath(kProgram), "#!/bin/sh\necho 1.1.3\n");
        QFile::setPermissions(QDir(m_installed).filePath(kProgram),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        test::writeAll(QDir(m_installed).filePath(QStringLiteral("resources/common/common.db")),
                       "old common");
        test::writeAll(QDir(m_installed).filePath(QStringLiteral("resources/old-only.txt")), "gone after");
        // Taken after the last write to the tree; a test that changes the tree afterwards has to
        // take it again before calling expectUntouched().
        m_before = snapshot(m_installed);

        m_server = std::make_unique<test::LoopbackServer>([this](httplib::Server &routes) {
            // The handler reads the members when the request arrives, not when the route is set
            // up, so publish() and a changed m_packageUrl take effect without restarting the
            // server.
            routes.Get("/manifest", [this](const httplib::Request &, httplib::Response &response) {
                const QJsonObject manifest{
                    {"version", "1.2.0"},
                    {"platforms", QJsonObject{{"linux-x86_64", QJsonObject{{"url", m_packageUrl},
                                                                           {"signature", m_signature}}}}}};
                response.set_content(QJsonDocument(manifest).toJson().toStdString(), "application/json");
            });
            routes.Get("/package.tar.gz", [this](const httplib::Request &, httplib::Response &response) {
                const QByteArray bytes = test::readAll(packagePath());
                response.set_content(bytes.toStdString(), "application/gzip");
            });
            routes.Get("/missing.tar.gz",
                       [](const httplib::Request &, httplib::Response &response) { response.status = 404; });
        });
        m_packageUrl = m_server->url(QStringLiteral("/package.tar.gz"));
        m_updater = updaterAsking({m_server->url(QStringLiteral("/manifest"))});
        m_events.listen(QStringLiteral("update_download_progress"));
        // The lambda captures `this` without a context object, so the connection lasts as long as
        // m_events, a member of the same fixture. An event under another name fails the test.
        QObject::connect(&m_events, &EventHub::delivered,
                         [this](const QString &event, const QJsonValue &payload) {
                             EXPECT_EQ(event, QStringLiteral("update_download_progress"));
                             m_progress.append(payload);
                         });
    }

    std::unique_ptr<UpdaterFacility> updaterAsking(const QStringList &endpoints) {
        return std::make_unique<UpdaterFacility>(
            UpdaterFacility::Settings{.endpoints = endpoints,
                                      .currentVersion = QStringLiteral("1.1.3"),
                                      .publicKey = m_signer.publicKey(),
                                      .target = {QStringLiteral("linux"), QStringLiteral("x86_64")},
                                      .installLocation = {m_installed, kProgram}},
            m_events);
    }

    QString packagePath() const { return m_packages.filePath(QStringLiteral("package.tar.gz")); }

    // Publishes a package made of `entries`, signed by `signer`.
    void publish(const QList<TarEntry> &entries, const test::MinisignKeyPair &signer) {
        // The archive is written first because the signature covers its finished bytes. Writing
        // the file again without signing leaves m_signature describing the old contents.
        test::writeTarGz(packagePath(), entries);
        m_signature = signer.sign(packagePath());
    }

    test::CallResult run(const char *command) {
        return callAndWait(commandNamed(m_updater->commands(), QLatin1String(command)));
    }

    // The first check covers what is inside the installed folder, the second what lies next to it,
    // such as an unpacking folder or a set-aside tree that was not removed.
    void expectUntouched() {
        EXPECT_EQ(snapshot(m_installed), m_before);
        EXPECT_EQ(siblingsOf(m_installed), QStringList{QStringLiteral("Prophet Tobrenn")});
    }

    // Members are destroyed from the last to the first: the updater goes before the server, and
    // both before m_events and the strings the server's handlers read. Moving m_updater or
    // m_server up would break that.
    QTemporaryDir m_root;
    QTemporaryDir m_packages;
    QString m_installed;
    std::map<QString, QString> m_before;
    test::MinisignKeyPair m_signer;
    QString m_packageUrl;
    QString m_signature;
    EventHub m_events;
    QJsonArray m_progress;
    std::unique_ptr<test::LoopbackServer> m_server;
    std::unique_ptr<UpdaterFacility> m_updater;
};

TEST_F(UpdaterInstall, replacesTheInstalledTreeWithThePackagesReportingProgress) {
    publish(kNewTree, m_signer);
    ASSERT_TRUE(run("check").ok);
    const test::CallResult installed = run("download_and_install");
    ASSERT_TRUE(installed.ok) << installed.error().toStdString();

    EXPECT_EQ(test::readAll(QDir(m_installed).filePath(kProgram)), "#!/bin/sh\necho 1.2.0\n");
    EXPECT_TRUE(QFileInfo(QDir(m_installed).filePath(kProgram)).isExecutable());
    EXPECT_EQ(test::readAll(QDir(m_installed).filePath(QStringLiteral("resources/current"))), "new common");
    // A file the package lacks has to go, which tells replacing the tree from copying the new
    // files over it.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_installed).filePath(QStringLiteral("resources/old-only.txt"))));
    EXPECT_EQ(siblingsOf(m_installed), QStringList{QStringLiteral("Prophet Tobrenn")});

    // Started with the length, the pieces adding up to it, then Finished.
    const qint64 size = QFileInfo(packagePath()).size();
    ASSERT_GE(m_progress.size(), 3);
    EXPECT_EQ(m_progress.first().toObject(),
              (QJsonObject{{"event", "Started"}, {"data", QJsonObject{{"contentLength", double(size)}}}}));
    EXPECT_EQ(m_progress.last().toObject(), (QJsonObject{{"event", "Finished"}}));
    qint64 received = 0;
    // Skips the first and last events: with five of them it visits indexes 1, 2 and 3. The number
    // of pieces is left open, but their lengths have to add up to the file size.
    for (qsizetype i = 1; i + 1 < m_progress.size(); ++i) {
        EXPECT_EQ(m_progress[i][QStringLiteral("event")], QJsonValue("Progress"));
        received += m_progress[i][QStringLiteral("data")][QStringLiteral("chunkLength")].toInteger();
    }
    EXPECT_EQ(received, size);
}

TEST_F(UpdaterInstall, downloadsFirstAndInstallsOnRequest) {
    publish(kNewTree, m_signer);
    // A package is already published, yet the updater knows of none until `check` has run, so both
    // commands are refused for lack of input.
    EXPECT_EQ(run("download").error(),
              QStringLiteral("there is no update to download: `updater|check` found none"));
    EXPECT_EQ(run("install").error(),
              QStringLiteral("there is no downloaded update to install: run `updater|download` first"));

    ASSERT_TRUE(run("check").ok);
    ASSERT_TRUE(run("download").ok);
    expectUntouched();  // kept, not installed yet
    const test::CallResult installed = run("install");
    ASSERT_TRUE(installed.ok) << installed.error().toStdString();
    EXPECT_EQ(test::readAll(QDir(m_installed).filePath(QStringLiteral("resources/notes.txt"))), "new notes");
    EXPECT_FALSE(run("install").ok);  // used up
}

TEST_F(UpdaterInstall, aFailedUpdateLeavesTheInstalledTreeAsItWas) {
    const test::MinisignKeyPair stranger;
    QList<TarEntry> withoutProgram = kNewTree;
    withoutProgram.removeAt(1);
    QList<TarEntry> escaping = kNewTree;
    // One level up from a folder unpacked next to the installed tree is m_root, where the loop
    // below looks for this file.
    escaping.append(TarEntry::file(QStringLiteral("../escaped.txt"), "outside"));

    const struct {
        const char *what;
        std::function<void()> prepare;
        QString error;  // the whole rejection, or its beginning when it ends in ": "
    } cases[] = {
        {"signed by another key", [&] { publish(kNewTree, stranger); },
         QStringLiteral("The signature verification failed")},
        {"altered after signing",
         [&] {
             publish(kNewTree, m_signer);
             QByteArray bytes = test::readAll(packagePath());
             // XOR with a non-zero value changes the byte whatever it was, so the signature made
             // just before no longer fits.
             bytes[bytes.size() / 2] = bytes[bytes.size() / 2] ^ 0x20;
             test::writeAll(packagePath(), bytes);
         },
         QStringLiteral("The signature verification failed")},
        {"a broken archive",
         [&] {
             test::writeTarGz(packagePath(), kNewTree);
             // The last 40 bytes are cut off before signing, the reverse of the case above: the
             // signature holds, and the failure comes from unpacking.
             test::writeAll(packagePath(), test::readAll(packagePath()).chopped(40));
             m_signature = m_signer.sign(packagePath());
         },
         QStringLiteral("the update package could not be unpacked: ")},
        {"an entry that leaves the tree", [&] { publish(escaping, m_signer); },
         QStringLiteral("the update package could not be unpacked: ")},
        {"no program", [&] { publish(withoutProgram, m_signer); },
         QStringLiteral("the update could not be installed: the package holds no program `prophet-tobrenn`")},
        {"a package that is not there",
         [&] {
             publish(kNewTree, m_signer);
             m_packageUrl = m_server->url(QStringLiteral("/missing.tar.gz"));
         },
         QStringLiteral("the update could not be downloaded: status 404")},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.what);
        // Undoes an address changed by an earlier case, so the cases do not depend on their order.
        // It has to come before prepare(), which may set another one.
        m_packageUrl = m_server->url(QStringLiteral("/package.tar.gz"));
        item.prepare();
        ASSERT_TRUE(run("check").ok);
        const test::CallResult result = run("download_and_install");
        EXPECT_FALSE(result.ok);
        if (item.error.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(result.error().startsWith(item.error)) << result.error().toStdString();
        else
            EXPECT_EQ(result.error(), item.error);
        expectUntouched();
        EXPECT_FALSE(QFileInfo::exists(m_root.filePath(QStringLiteral("escaped.txt"))));
    }
}

TEST_F(UpdaterInstall, neverSwapsAwayABuildFolder) {
    publish(kNewTree, m_signer);
    test::writeAll(QDir(m_installed).filePath(QStringLiteral("CMakeCache.txt")), "# build folder\n");
    // The tree has just changed, so the snapshot from SetUp would no longer match.
    m_before = snapshot(m_installed);
    ASSERT_TRUE(run("check").ok);
    EXPECT_EQ(run("download_and_install").error(),
              QStringLiteral("the update could not be installed: the program runs from a build folder, "
                             "not from an installed tree"));
    expectUntouched();
}

// The configured endpoint paths, moved to `base` ("http://127.0.0.1:<port>").
QStringList configuredEndpointsAt(const QString &base) {
    // Scheme, host and port are replaced while path and query stay. A path `/r/{{arch}}` arrives
    // as `/r/%7B%7Barch%7D%7D`, and endpointAddress() fills in that form as well.
    QStringList endpoints;
    for (const QString &endpoint : config::updateEndpoints()) {
        QUrl moved(endpoint);  // percent-encodes the placeholders' braces on the way
        const QUrl server(base);
        moved.setScheme(server.scheme());
        moved.setHost(server.host());
        moved.setPort(server.port());
        endpoints << moved.toString();
    }
    return endpoints;
}

TEST_F(UpdaterInstall, installsFromTheUpdateServerThroughTheConfiguredEndpoints) {
    // The update server fills in the package's address and signature from its folder.
    QTemporaryDir content, updates;
    test::writeTarGz(updates.filePath(QStringLiteral("prophet-tobrenn-1.2.0-linux-x86_64.tar.gz")), kNewTree);
    // sign() returns the .minisig text in base64, the form a manifest carries, while the file next
    // to the package holds the text itself, so one layer of base64 is taken off here.
    test::writeAll(
        updates.filePath(QStringLiteral("prophet-tobrenn-1.2.0-linux-x86_64.tar.gz.minisig")),
        QByteArray::fromBase64(
            m_signer.sign(updates.filePath(QStringLiteral("prophet-tobrenn-1.2.0-linux-x86_64.tar.gz")))
                .toLatin1()));
    // The `url` is just the file name and there is no `signature`, so a successful install shows
    // that the server supplied both.
    test::writeAll(updates.filePath(QStringLiteral("manifest.json")),
                   R"({"version":"1.2.0","notes":"Hymns","pub_date":"2024-05-01T10:20:30Z",
                       "platforms":{"linux-x86_64":{"url":"prophet-tobrenn-1.2.0-linux-x86_64.tar.gz"}}})");
    contentserver::ContentServer server({.contentDir = content.path(), .updatesDir = updates.path()});
    server.start();
    const QStringList endpoints = configuredEndpointsAt(server.baseUrl());

    // The first configured path, then the second one when the first is unreachable.
    const QString unreachable = QStringLiteral("http://127.0.0.1:1/");
    for (const QStringList &tried : {endpoints, QStringList{unreachable, endpoints[1]}}) {
        // The updater is a temporary that lives until the end of the full expression, thus until
        // callAndWait() has returned.
        const test::CallResult found =
            callAndWait(commandNamed(updaterAsking(tried)->commands(), QStringLiteral("check")));
        ASSERT_TRUE(found.ok) << found.error().toStdString();
        EXPECT_EQ(found.value[QStringLiteral("version")], QJsonValue("1.2.0"));
        EXPECT_EQ(found.value[QStringLiteral("body")], QJsonValue("Hymns"));
    }

    m_updater = updaterAsking(endpoints);
    ASSERT_TRUE(run("check").ok);
    const test::CallResult installed = run("download_and_install");
    ASSERT_TRUE(installed.ok) << installed.error().toStdString();
    EXPECT_EQ(test::readAll(QDir(m_installed).filePath(kProgram)), "#!/bin/sh\necho 1.2.0\n");
}

TEST(UpdaterTreeArchive, refusesEntriesThatLeaveTheTree) {
    // Paths are followed from the tree: `resources/../../outside.txt` goes down one level and up
    // two, ending beside the tree, and a link at `resources/up` to `../../outside` climbs just as
    // far. The pipe stays inside but is neither file, folder nor link.
    const struct {
        const char *what;
        TarEntry entry;
    } cases[] = {
        {"a parent folder", TarEntry::file(QStringLiteral("resources/../../outside.txt"), "x")},
        {"an absolute path", TarEntry::file(QStringLiteral("/tmp/outside.txt"), "x")},
        {"a link to an absolute path",
         TarEntry::symlink(QStringLiteral("passwd"), QStringLiteral("/etc/passwd"))},
        {"a link climbing out",
         TarEntry::symlink(QStringLiteral("resources/up"), QStringLiteral("../../outside"))},
        {"a hard link to outside",
         TarEntry::hardlinkTo(QStringLiteral("hard"), QStringLiteral("../outside.txt"))},
        {"a named pipe", TarEntry::special(QStringLiteral("pipe"), AE_IFIFO)},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.what);
        QTemporaryDir folder;
        const QString archive = folder.filePath(QStringLiteral("package.tar.gz"));
        const QString tree = folder.filePath(QStringLiteral("tree"));
        QDir().mkpath(tree);
        // The good entry comes first, so the refusal has to work in the middle of an archive and
        // not just on its first entry.
        test::writeTarGz(archive, {TarEntry::file(QStringLiteral("inside.txt"), "fine"), item.entry});
        EXPECT_THROW(unpackTarGz(archive, tree), UpdateError);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("package.tar.gz"), QStringLiteral("tree")}));
    }
}

TEST(UpdaterDirectorySwap, exchangesTheTreesEitherWay) {
    for (const auto swap : {&swapInDirectory, &swapInDirectoryByRenames}) {
        QTemporaryDir root;
        const QString installed = root.filePath(QStringLiteral("app"));
        // Lies in the same parent folder as the installed tree, hence on the same file system,
        // which a rename needs.
        const QString fresh = root.filePath(QStringLiteral(".app.update"));
        test::writeAll(QDir(installed).filePath(QStringLiteral("version")), "old");
        test::writeAll(QDir(fresh).filePath(QStringLiteral("version")), "new");
        // Returns where the old tree now lies. The test does not fix that place; it has to hold
        // the old contents and differ from the installed path.
        const QString old = swap(fresh, installed);
        EXPECT_EQ(test::readAll(QDir(installed).filePath(QStringLiteral("version"))), "new");
        EXPECT_EQ(test::readAll(QDir(old).filePath(QStringLiteral("version"))), "old");
        EXPECT_NE(old, installed);
    }
}

}  // namespace
}  // namespace tobrenn
