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
};

// Copies the shipped databases into the application-data folder on the first start of every
// installed version; otherwise touches nothing. Never fails: problems become log lines.
void provisionDatabases(const ProvisioningEnvironment &environment);

// The running program's environment: appDataDir empty means it could not be found; resources
// resolve under resourceDir (the folder holding the program).
ProvisioningEnvironment systemProvisioningEnvironment(const QString &version,
                                                      const QString &appDataDir,
                                                      const QString &resourceDir);

}  // namespace tobrenn
