#include "download_commands.h"

#include "core/log.h"
#include "download_call.h"
#include "download_job.h"
#include "download_manager.h"
#include "download_paths.h"
#include "download_threads.h"

#include <QStringList>

namespace tobrenn {
namespace {

QString text(const QJsonObject &args, const char *name) {
    return args[QLatin1String(name)].toString();
}

// ["12", "7"]: each id quoted, with quotes and backslashes escaped.
QString quotedList(QStringList ids) {
    for (QString &id : ids) {
        id.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        id = QLatin1Char('"') + id + QLatin1Char('"');
    }
    return QLatin1Char('[') + ids.join(QLatin1String(", ")) + QLatin1Char(']');
}

void downloadAudio(const QJsonObject &args, const Responder &responder, DownloadManager &manager,
                   EventHub &events, DownloadThreads &threads, const PathScope &targets,
                   std::chrono::milliseconds stallLimit) {
    const QString asked = text(args, "fileFullPath");
    // Every progress record names the file: without a name nothing starts. Asked of the path as
    // given, since resolving drops a trailing separator.
    if (downloadFileName(asked).isEmpty())
        throw CommandError(QStringLiteral("fileFullPath must name a file, not a folder: `%1`").arg(asked));
    const QString target = targets.resolve(asked);
    if (threads.running() >= kMaxRunningDownloads)
        throw CommandError(QStringLiteral("too many downloads at once: %1 are running; wait for one to end")
                               .arg(kMaxRunningDownloads));
    const QString id = text(args, "id");
    const std::shared_ptr<CancellationToken> token = manager.registerDownload(id);
    auto *job = new DownloadJob({id, QUrl(text(args, "url")), target, stallLimit}, token);
    (new DownloadCall(id, token, responder, manager, events))->follow(job);
    threads.start(job);
}

bool cancelDownload(const QString &id, DownloadManager &manager) {
    qCInfo(logDownloads).noquote() << QStringLiteral("Trying to cancel: ") + id;
    const QStringList ids = manager.registeredIds();
    qCInfo(logDownloads).noquote() << QStringLiteral("Current tasks: ") + quotedList(ids);
    if (!ids.contains(id))
        return false;
    // The download may have ended since the listing; the answer stays true.
    manager.cancel(id);
    return true;
}

}  // namespace

QList<Command> downloadCommands(DownloadManager &manager, EventHub &events, PathScope targets,
                                std::chrono::milliseconds stallLimit) {
    const auto string = [](const char *name) { return ArgSpec{QLatin1String(name), ArgType::String}; };
    auto threads = std::make_shared<DownloadThreads>();
    return {
        Command{QStringLiteral("download_audio"),
                {string("id"), string("url"), string("fileFullPath")},
                [&manager, &events, threads, targets, stallLimit](const QJsonObject &args,
                                                                  const Responder &responder) {
                    try {
                        downloadAudio(args, responder, manager, events, *threads, targets, stallLimit);
                    } catch (const CommandError &refusal) {
                        responder.reject(refusal.message());
                    }
                }},
        syncCommand(
            QStringLiteral("cancel_download"), {string("id")},
            [&manager](const QJsonObject &args) { return cancelDownload(text(args, "id"), manager); }),
    };
}

}  // namespace tobrenn
