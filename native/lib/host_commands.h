#pragma once

#include "shell/command.h"

namespace tobrenn {

class SystemOpener;

// The host's own bridge commands, in order: greet, fetch_blob, open_file, resolve_db_info.
// open_file keeps a copy of the opener.
QList<Command> hostCommands(const SystemOpener &opener);

}  // namespace tobrenn
