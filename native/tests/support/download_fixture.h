#pragma once

#include "command_call.h"
#include "content_server.h"
#include "core/log.h"
#include "download/download_commands.h"
#include "download/download_manager.h"
#include "path_scopes.h"
#include "shell/event_hub.h"
#include "support/captured_log.h"
#include "support/sqlite_fixture.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace tobrenn::test {

// Body bytes of the server's /test/bytes: byte i is i % 251.
inline QByteArray patternBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

inline QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The download commands against one local content server, with the progress events they send.
// Recordings go to `downloads`, databases to `appData`.
class DownloadCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        content = new QTemporaryDir;
        contentserver::ServerOptions options;
        options.contentDir = content->path();
        server = new contentserver::ContentServer(options);
        server->start();
    }
    static void TearDownTestSuite() {
        delete server;
        delete content;
    }

    DownloadCommandsTest() {
        events.listen(QStringLiteral("download_progress"));
        QObject::connect(&events, &EventHub::delivered, [this](const QString &, const QJsonValue &payload) {
            received.append(payload.toObject());
            onEvent(payload.toObject());
            wake();
        });
    }

    static QString bytesUrl(const QString &query) {
        return server->baseUrl() + QStringLiteral("/test/bytes?") + query;
    }
    QString target(const QString &name) const { return downloads.filePath(name); }

    // Starts a download command; the returned result fills in when the call is answered.
    std::shared_ptr<CallResult> startCommand(const QList<Command> &through, const QString &name,
                                             const QJsonObject &args) {
        auto result = std::make_shared<CallResult>();
        const Command &command = commandNamed(through, name);
        EXPECT_EQ(validateArguments(command, command.name, args), QString());
        command.handler(args, Responder([this, result](bool ok, const QByteArray &json) {
                            *result = settledWith(ok, json);
                            wake();
                        }));
        return result;
    }

    // Starts download_audio.
    std::shared_ptr<CallResult> start(const QString &id, const QString &url, const QString &path,
                                      const QList<Command> *through = nullptr) {
        return startCommand(through ? *through : commands, QStringLiteral("download_audio"),
                            {{"id", id}, {"url", url}, {"fileFullPath", path}});
    }

    CallResult download(const QString &id, const QString &url, const QString &path) {
        const auto result = start(id, url, path);
        EXPECT_TRUE(waitUntil([&] { return result->settled; })) << "no answer from download_audio";
        return *result;
    }

    CallResult cancel(const QString &id) {
        return call(commandNamed(commands, QStringLiteral("cancel_download")), {{"id", id}});
    }

    // Runs the event loop until `done` holds; false when it still does not after a generous while.
    bool waitUntil(const std::function<bool()> &done) {
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(std::chrono::seconds(30));
        while (!done() && deadline.isActive()) {
            QEventLoop loop;
            QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
            m_waiting = &loop;
            loop.exec();
            m_waiting = nullptr;
        }
        return done();
    }

    QList<QJsonObject> eventsOf(const QString &id) const {
        QList<QJsonObject> found;
        for (const QJsonObject &event : received)
            if (event[QStringLiteral("id")] == id)
                found.append(event);
        return found;
    }

    // The temporary files in a folder, by default the downloads folder.
    QStringList temporaryFiles(const QString &folder = {}) const {
        return QDir(folder.isEmpty() ? downloads.path() : folder)
            .entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name);
    }

    bool hasDownloadingEvent(const QString &id) const {
        return std::ranges::any_of(eventsOf(id), [](const QJsonObject &event) {
            return event[QStringLiteral("status")] == QStringLiteral("Downloading");
        });
    }

    DownloadScopes scopes() const {
        return {.downloads = scopeOver(downloads.path()), .databases = scopeOver(appData.path())};
    }

    static inline QTemporaryDir *content = nullptr;
    static inline contentserver::ContentServer *server = nullptr;

    QTemporaryDir downloads;
    QTemporaryDir appData;
    DownloadManager manager;
    EventHub events;
    CapturedLog log{logDownloads()};
    QList<QJsonObject> received;
    // Also told of each event as it arrives, for a look at the disk at that moment.
    std::function<void(const QJsonObject &)> onEvent = [](const QJsonObject &) {};
    // The databases download_database put in place.
    QStringList installedDatabases;
    const QList<Command> commands = downloadCommands(
        manager, events, scopes(), kStallLimit, [this](const QString &path) { installedDatabases << path; });
    // The same, failing a transfer after a short time without data.
    const QList<Command> impatient =
        downloadCommands(manager, events, scopes(), std::chrono::milliseconds(300));

private:
    void wake() {
        if (m_waiting)
            m_waiting->quit();
    }

    QEventLoop *m_waiting = nullptr;
};

// Downloads of the files of the server's content folder by their signed addresses, with its
// faults; each test leaves the server as it found it.
class ServedFilesTest : public DownloadCommandsTest {
protected:
    // The server is the whole suite's: the next test or case starts from its normal answers.
    void TearDown() override { restoreFaults(); }

    // A database of `sermons` sermons, each with a few hundred bytes of text, written where the
    // server finds `relative`.
    static QString publish(const QString &relative, int sermons) {
        const QString path = content->filePath(relative);
        QFile::remove(path);
        createDatabase(path, {QStringLiteral("CREATE TABLE sermons (number INTEGER, title TEXT)"),
                              QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                             "WHERE i < %1) INSERT INTO sermons SELECT i, printf('sermon "
                                             "%d %.*c', i, 300, 'x') FROM n")
                                  .arg(sermons)});
        return path;
    }

    static httplib::Client client() { return httplib::Client("127.0.0.1", QUrl(server->baseUrl()).port()); }

    // The signed address the page is given for a code, as the page fetches it.
    static QString signedUrl(const QString &code) {
        const httplib::Result answer = client().Get(("/api/" + code + "/download-url?t=1").toStdString());
        EXPECT_TRUE(answer && answer->status == 200) << code.toStdString();
        return QJsonDocument::fromJson(QByteArray::fromStdString(answer ? answer->body : std::string()))
            .object()
            .value(QStringLiteral("download_url"))
            .toString();
    }

    // The server's knobs for a file of its content folder (see tools/content-server/README.md).
    void setFault(const QString &relative, const QString &query) {
        faults.append(relative);
        const httplib::Result set =
            client().Put(("/test/files-fault/" + relative + "?" + query).toStdString());
        ASSERT_TRUE(set && set->status == 204);
    }

    void restoreFaults() {
        for (const QString &relative : std::as_const(faults))
            client().Delete(("/test/files-fault/" + relative).toStdString());
        faults.clear();
    }

    QStringList faults;
};

}  // namespace tobrenn::test
