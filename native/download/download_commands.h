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

// download_audio and cancel_download. Both share the manager's task map; progress goes out as
// "download_progress" events through `events`. Every target path is held to `targets`; a transfer
// that receives nothing for `stallLimit` fails.
// The commands keep the download threads, and stop those still running when the last copy of
// the commands is destroyed.
QList<Command> downloadCommands(DownloadManager &manager, EventHub &events, PathScope targets,
                                std::chrono::milliseconds stallLimit = kStallLimit);

}  // namespace tobrenn
