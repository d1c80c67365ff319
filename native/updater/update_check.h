#pragma once

#include "update_manifest.h"
#include "update_target.h"

#include <QStringList>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tobrenn {

struct UpdateCheckRequest {
    QStringList endpoints;  // tried in order, with placeholders
    QString currentVersion;
    UpdateTarget target;
};

struct UpdateCheckOutcome {
    std::optional<UpdateManifest> update;  // a release newer than the running one
    QString error;                         // set when the check failed
    QStringList skipped;  // why each endpoint that gave no manifest was passed over, for the log
};

// A manifest is a few hundred bytes; a larger answer fails the check rather than fill the memory.
inline constexpr qsizetype kMaxManifestBytes = 1024 * 1024;

// Asks the endpoints in order: 204 means no update, any other 2xx is the manifest, anything else
// moves on to the next endpoint. Calls `done` once, on the network manager's thread.
void checkForUpdate(QNetworkAccessManager &network, const UpdateCheckRequest &request,
                    std::function<void(const UpdateCheckOutcome &)> done);

}  // namespace tobrenn
