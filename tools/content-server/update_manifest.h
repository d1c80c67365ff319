#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tobrenn {
class SemanticVersion;
}

namespace tobrenn::contentserver {

// The update that an updates folder offers to a program at `current`, as the updater expects it;
// nothing when the folder has no manifest.json or its `version` is not newer.
// A package `url` written relative to the folder (top level or in `platforms`) becomes an address
// under packagesUrl, and an absent `signature` is filled with the Base64 text of the package's
// ".minisig" file. Throws std::runtime_error when the manifest cannot be read or has no valid
// version.
std::optional<QJsonObject> offeredUpdate(const QString &updatesDir, const SemanticVersion &current,
                                         const QString &packagesUrl);

}  // namespace tobrenn::contentserver
