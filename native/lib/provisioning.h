#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tobrenn {

// What start-up provisioning needs from the machine, so tests can stand in for it.
struct ProvisioningEnvironment {
    // The running program's version, as written into version.txt.
    QString version;
    // The application-data folder; throws std::exception whose text says why it is unknown.
    std::function<QString()> appDataDir;
    // The file behind a shipped "resources/..." path, or nothing when it cannot be resolved.
    std::function<std::optional<QString>(const QString &relativePath)> resolveResource;
    // Told each language database copied into place; may be empty.
    std::function<void(const QString &path)> provisioned = {};
};

// Copies the shipped databases into the application-data folder on the first start of every
// installed version; otherwise touches nothing. Each copy, and the marker, goes through a file
// beside its target, synced, renamed over the target, and the folder synced (core/durable_file.h). The
// version marker is written only when every copy succeeded, so a start that failed part-way (a full disk, a
// folder that cannot be made) is tried again at the next. A marker path that is not a file skips provisioning
// instead of repeating it at every start. Never fails: problems become log lines.
void provisionDatabases(const ProvisioningEnvironment &environment);

// The running program's environment: appDataDir empty means it could not be found; resources
// resolve under resourceDir (the folder holding the program).
ProvisioningEnvironment systemProvisioningEnvironment(const QString &version, const QString &appDataDir,
                                                      const QString &resourceDir);

}  // namespace tobrenn
