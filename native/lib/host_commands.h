#pragma once

#include "shell/command.h"
#include "shell/path_scope.h"

#include <chrono>

namespace tobrenn {

class SystemOpener;

// The largest image fetch_blob answers; its answer is a JSON array of numbers.
inline constexpr qsizetype kMaxBlobBytes = 8 * 1024 * 1024;

// Where the paths of the host's commands may lead, and how long fetch_blob may hold the main
// thread on a database the page could have written (a view that never ends, say).
struct HostCommandRules {
    PathScope databases;  // fetch_blob's dbPath
    PathScope media;      // open_file's path
    std::chrono::milliseconds blobTime{5000};
};

// The host's own bridge commands, in order: greet, fetch_blob, open_file, resolve_db_info.
// open_file keeps a copy of the opener and opens only files that ensureOpenableFile lets through.
QList<Command> hostCommands(const SystemOpener &opener, const HostCommandRules &rules);

}  // namespace tobrenn
