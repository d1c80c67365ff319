#pragma once

#include "shell/command.h"
#include "shell/path_scope.h"

namespace tobrenn {

class SystemOpener;

// Where the paths of the host's commands may lead.
struct HostScopes {
    PathScope databases;  // fetch_blob's dbPath
    PathScope media;      // open_file's path
};

// The host's own bridge commands, in order: greet, fetch_blob, open_file, resolve_db_info.
// open_file keeps a copy of the opener and opens only files that ensureOpenableFile lets through.
QList<Command> hostCommands(const SystemOpener &opener, const HostScopes &scopes);

}  // namespace tobrenn
