/*
 * Builds two download commands that differ only in their DownloadKind, and one that cancels.
 * startDownload() checks the arguments, registers the id, joins a job that fetches the file to a
 * call that answers the page, and hands the job to the threads. The handler then returns, and the
 * result comes later through the job's signals. cancel_download reaches a job through the manager
 * alone, by id, whichever command started it.
 */
#include "download_commands.h"

#include "core/log.h"
#include "database_check.h"
#include "download_call.h"
#include "download_job.h"
#include "download_manager.h"
#include "download_paths.h"
#include "download_threads.h"

#include <QStringList>

namespace tobrenn {
namespace {

// A missing argument or one that is not a string reads as empty: an empty path is refused in
// startDownload(), an empty address by the job, which takes only http and https.
QString text(const QJsonObject &args, const char *name) {
    return args[QLatin1String(name)].toString();
}

// ["12", "7"]: each id quoted, with quotes and backslashes escaped.
QString quotedList(QStringList ids) {
    for (QString &id : ids) {
        // Backslashes first: a"b becomes a\"b, while the other order would double the backslash
        // just added for the quote.
        id.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        id = QLatin1Char('"') + id + QLatin1Char('"');
    }
    return QLatin1Char('[') + ids.join(QLatin1String(", ")) + QLatin1Char(']');
}

// What a download command adds to the common road.
struct DownloadKind {
    // Only the pointer is kept, so this must be a string literal or live as long as the command.
    // It also names the argument in the refusal.
    const char *targetArgument;
    PathScope scope;
    DownloadCall::Answer answer;
    // Without an announced length the job's total stays 0 and its test for a connection closed
    // early is skipped, so a cut file could pass as complete.
    bool lengthRequired = false;
    // Runs on the job's thread, on the received file once it is closed but before it replaces the
    // target. A non-empty result becomes the download's error, and the old target stays.
    DownloadCheck check = {};
    // Called after the file has its final name; when empty, nothing is connected.
    std::function<void(const QString &target)> installed = {};
};

void startDownload(const QJsonObject &args, const Responder &responder, const DownloadKind &kind,
                   DownloadManager &manager, EventHub &events, DownloadThreads &threads,
                   std::chrono::milliseconds stallLimit) {
    const QString asked = text(args, kind.targetArgument);
    // Every progress record names the file: without a name nothing starts. Asked of the path as
    // given, since resolving drops a trailing separator.
    if (downloadFileName(asked).isEmpty())
        throw CommandError(QStringLiteral("%1 must name a file, not a folder: `%2`")
                               .arg(QLatin1String(kind.targetArgument), asked));
    const QString target = kind.scope.resolve(asked);
    if (threads.running() >= kMaxRunningDownloads)
        throw CommandError(QStringLiteral("too many downloads at once: %1 are running; wait for one to end")
                               .arg(kMaxRunningDownloads));
    const QString id = text(args, "id");
    // The refusals above come before this because the id is unregistered by the call's end, and no
    // call exists yet: one thrown after it would leave the id registered.
    const std::shared_ptr<CancellationToken> token = manager.registerDownload(id);
    auto *job = new DownloadJob(
        {
            .id = id,
            .url = QUrl(text(args, "url")),
            .targetPath = target,
            .stallLimit = stallLimit,
            .lengthRequired = kind.lengthRequired,
            .check = kind.check,
        },
        token);
    auto *call = new DownloadCall(id, token, responder, kind.answer, manager, events);
    // Before the call follows the job, so that this comes before the answer.
    if (kind.installed)
        QObject::connect(job, &DownloadJob::completed, call,
                         [installed = kind.installed, target] { installed(target); });
    call->follow(job);
    // Last, since a job can end at once, on a token already cancelled or an address of another
    // scheme, and a signal emitted before the call follows would be lost.
    threads.start(job);
}

// True means that the id was registered when asked, not that the download has stopped: the job
// ends in its own time, and its own call is answered then.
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

QList<Command> downloadCommands(DownloadManager &manager, EventHub &events, DownloadScopes scopes,
                                std::chrono::milliseconds stallLimit,
                                std::function<void(const QString &path)> databaseInstalled) {
    const auto string = [](const char *name) { return ArgSpec{QLatin1String(name), ArgType::String}; };
    // One set for both commands, so the bound holds for their sum: with 20 audio files and 12
    // databases running, the next download of either kind is refused.
    auto threads = std::make_shared<DownloadThreads>();
    // Makes a command's handler from its kind. The handler owns the kind and a share of the
    // threads, but holds the manager and the hub by reference, so both must outlive the commands.
    const auto download = [&manager, &events, threads, stallLimit](DownloadKind kind) {
        return [&manager, &events, threads, stallLimit, kind = std::move(kind)](const QJsonObject &args,
                                                                                const Responder &responder) {
            // A refusal is thrown before any job starts and is answered here; once started, a
            // download is answered by its DownloadCall instead.
            try {
                startDownload(args, responder, kind, manager, events, *threads, stallLimit);
            } catch (const CommandError &refusal) {
                responder.reject(refusal.message());
            }
        };
    };
    return {
        Command{QStringLiteral("download_audio"),
                {string("id"), string("url"), string("fileFullPath")},
                download({.targetArgument = "fileFullPath",
                          .scope = std::move(scopes.downloads),
                          .answer = DownloadCall::Answer::LastProgress})},
        // A language database: the whole file or nothing, since the page opens it as it is.
        Command{QStringLiteral("download_database"),
                {string("id"), string("url"), string("dbPath")},
                download({.targetArgument = "dbPath",
                          .scope = std::move(scopes.databases),
                          .answer = DownloadCall::Answer::Null,
                          .lengthRequired = true,
                          .check = refuseUnlessWholeDatabase,
                          .installed = std::move(databaseInstalled)})},
        syncCommand(
            QStringLiteral("cancel_download"), {string("id")},
            [&manager](const QJsonObject &args) { return cancelDownload(text(args, "id"), manager); }),
    };
}

}  // namespace tobrenn
