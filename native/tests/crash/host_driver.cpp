// The host's start-up provisioning and downloads without the window: a program the crash-loop test
// kills at random moments and starts again.
//
//   host_driver --home DIR --resources DIR --version V [--download URL TARGET]... [--database URL DBPATH]...
//
// Provisions DIR from the shipped databases under --resources, then runs every download at once
// through the same commands the page calls, with targets held to DIR. Prints one line per event
// and per answer: "progress <id> <bytes counted>", "done <id>" or "failed <id> <message>", and
// ends with status 0 once every call is answered.

#include "download/download_commands.h"
#include "download/download_manager.h"
#include "lib/provisioning.h"
#include "shell/event_hub.h"
#include "support/command_call.h"
#include "support/path_scopes.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

namespace {

void say(const QString &line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char *argv[]) {
    using namespace tobrenn;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString home, resources, version;
    QList<std::pair<QString, QJsonObject>> calls;  // command, arguments
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &option = args[i];
        if (option == u"--home" && i + 1 < args.size()) {
            home = args[++i];
        } else if (option == u"--resources" && i + 1 < args.size()) {
            resources = args[++i];
        } else if (option == u"--version" && i + 1 < args.size()) {
            version = args[++i];
        } else if ((option == u"--download" || option == u"--database") && i + 2 < args.size()) {
            const QString url = args[++i];
            const QString target = args[++i];
            if (option == u"--download")
                calls.append({QStringLiteral("download_audio"),
                              {{"id", target}, {"url", url}, {"fileFullPath", target}}});
            else
                calls.append({QStringLiteral("download_database"),
                              {{"id", target}, {"url", url}, {"dbPath", target}}});
        } else {
            std::fprintf(stderr, "host_driver: unknown or incomplete option %s\n", qPrintable(option));
            return 2;
        }
    }

    provisionDatabases(systemProvisioningEnvironment(version, home, resources));

    DownloadManager manager;
    EventHub events;
    events.listen(QStringLiteral("download_progress"));
    QObject::connect(&events, &EventHub::delivered, [](const QString &, const QJsonValue &payload) {
        const QJsonObject event = payload.toObject();
        say(QStringLiteral("progress %1 %2")
                .arg(event[QStringLiteral("id")].toString())
                .arg(qRound64(event[QStringLiteral("downloaded_mb")].toDouble() * 1048576.0)));
    });
    const QList<Command> commands = downloadCommands(
        manager, events, {.downloads = test::scopeOver(home), .databases = test::scopeOver(home)});
    qsizetype pending = calls.size();
    for (const auto &[name, callArgs] : std::as_const(calls)) {
        const QString id = callArgs[QStringLiteral("id")].toString();
        test::commandNamed(commands, name)
            .handler(
                callArgs, Responder([id, &pending](bool ok, const QByteArray &json) {
                    say(ok ? QStringLiteral("done %1").arg(id)
                           : QStringLiteral("failed %1 %2").arg(id, test::parseJsonText(json).toString()));
                    if (--pending == 0)
                        QCoreApplication::quit();
                }));
    }
    return pending == 0 ? 0 : app.exec();
}
