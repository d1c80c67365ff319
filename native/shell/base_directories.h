#pragma once

#include <QString>

#include <optional>

namespace tobrenn {

// The folders the page names as base directories ("AppData", "Download", ...), resolved once.
struct BaseDirectories {
    QString appData;
    QString download;
    QString audio;
    QString home;
    QString resource;

    // The user's folders from the system, the application-data folder named by the identifier.
    static BaseDirectories fromSystem(const QString &identifier, const QString &resourceDir);

    std::optional<QString> byName(const QString &name) const;
};

}  // namespace tobrenn
