#pragma once

#include "download/http_transfer.h"
#include "search/verse_search.h"
#include "shell/facilities/process_facility.h"
#include "updater/updater_facility.h"

#include <chrono>

namespace tobrenn {

struct BaseDirectories;
class CommandRegistry;
class DownloadManager;
class EventHub;
class PdfPrinter;
class SystemOpener;

// What the commands are built from; all of it outlives the registry.
struct CommandSetParts {
    const BaseDirectories &directories;
    EventHub &events;
    const SystemOpener &opener;
    DownloadManager &downloads;
    PdfPrinter &pdf;
    UpdaterFacility::Settings updater;
    ProcessFacility::Actions process;
    // Asked for a database's verse index when a search finds it missing or stale, and when a
    // download has put a new database in place.
    VerseIndexRequest requestVerseIndex = {};
    // How long a download may receive nothing before it fails.
    std::chrono::milliseconds downloadStallLimit = kStallLimit;
};

// Registers every command the bridge can reach, in the order of assembly: the facilities (app,
// event, path, shell, process, updater, sql, fs, opener), then the host's own commands, the
// download commands and render_pdf, each path held to its scope. Throws when a name is registered twice.
void registerCommands(CommandRegistry &registry, const CommandSetParts &parts);

}  // namespace tobrenn
