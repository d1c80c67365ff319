/*
 * Fills the registry from one bundle of parts: facilities first, then single commands made by the
 * host, download and PDF code. The path limits are chosen here, from the config scopes, and handed
 * over as PathScope values. The registry receives the facilities as unique_ptr, while the hub,
 * managers and opener stay owned by the caller.
 */
#include "command_set.h"

#include "config/permissions.h"
#include "download/download_commands.h"
#include "host_commands.h"
#include "pdf/render_pdf_command.h"
#include "shell/base_directories.h"
#include "shell/command_registry.h"
#include "shell/facilities/app_facility.h"
#include "shell/facilities/event_facility.h"
#include "shell/facilities/fs_facility.h"
#include "shell/facilities/opener_facility.h"
#include "shell/facilities/path_facility.h"
#include "shell/facilities/shell_facility.h"
#include "shell/facilities/sql_facility.h"
#include "shell/path_scope.h"

namespace tobrenn {

void registerCommands(CommandRegistry &registry, const CommandSetParts &parts) {
    // Captures parts by reference, so it must not be kept beyond this call; the PathScope it
    // returns is what gets passed on.
    const auto scope = [&parts](const QStringList &patterns) {
        return PathScope(patterns, parts.directories);
    };
    registry.addFacility(std::make_unique<AppFacility>());
    registry.addFacility(std::make_unique<EventFacility>(parts.events));
    registry.addFacility(std::make_unique<PathFacility>(parts.directories));
    registry.addFacility(std::make_unique<ShellFacility>(parts.opener));
    registry.addFacility(std::make_unique<ProcessFacility>(parts.process));
    registry.addFacility(std::make_unique<UpdaterFacility>(parts.updater, parts.events));
    // The same databaseScope patterns also bound fetch_blob and the database side of downloads, so
    // a change to that list moves all three.
    registry.addFacility(std::make_unique<SqlFacility>(scope(config::databaseScope()), SqlCallLimits{},
                                                       parts.requestVerseIndex));
    registry.addFacility(std::make_unique<FsFacility>(parts.directories, scope(config::fileSystemScope())));
    registry.addFacility(std::make_unique<OpenerFacility>(parts.opener));

    // The returned list lives until the loop ends, so each Command can be moved out of it.
    for (Command &command : hostCommands(parts.opener, {.databases = scope(config::databaseScope()),
                                                       .media = scope(config::mediaScope())}))
        registry.addCommand(std::move(command));
    for (Command &command : downloadCommands(
             parts.downloads, parts.events,
             {.downloads = scope(config::downloadScope()), .databases = scope(config::databaseScope())},
             parts.downloadStallLimit, parts.requestVerseIndex))
        registry.addCommand(std::move(command));
    // Built from the same patterns as open_file's media scope.
    registry.addCommand(renderPdfCommand(parts.pdf, scope(config::mediaScope())));
}

}  // namespace tobrenn
