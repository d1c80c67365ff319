#pragma once

#include "http_transfer.h"
#include "shell/command.h"
#include "shell/path_scope.h"

namespace tobrenn {

class DownloadManager;
class EventHub;

// How many downloads may run at once; one more is refused, so a page cannot start threads without
// end.
inline constexpr qsizetype kMaxRunningDownloads = 32;

// Where the targets of each download command may lie.
struct DownloadScopes {
    PathScope downloads;  // download_audio's fileFullPath
    PathScope databases;  // download_database's dbPath
};

// download_audio, download_database and cancel_download. They share the manager's task map and
// the bound on running downloads; progress goes out as "download_progress" events through
// `events`. A transfer that receives nothing for `stallLimit` fails.
// The commands keep the download threads, and stop those still running when the last copy of
// the commands is destroyed. `databaseInstalled` is told, on the commands' thread, the path of each
// database that download_database put in place.
QList<Command> downloadCommands(DownloadManager &manager, EventHub &events, DownloadScopes scopes,
                                std::chrono::milliseconds stallLimit = kStallLimit,
                                std::function<void(const QString &path)> databaseInstalled = {});

}  // namespace tobrenn
