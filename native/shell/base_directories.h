#pragma once

#include <QString>

namespace tobrenn {

// The user's folders as the system reports them, before they are trusted.
struct UserFolders {
    QString home;
    QString dataHome;  // the XDG data home here, the roaming AppData on Windows
    QString download;
    QString music;

    static UserFolders fromSystem();
};

// The folders the page names as base directories ("AppData", "Download", ...), resolved once. A
// user folder the system cannot name safely stays empty, and so does every path scope built on it.
struct BaseDirectories {
    QString appData;
    QString download;
    QString audio;
    QString home;
    QString resource;
    // Why the user's folders are unknown, when they are: then all four above are empty.
    QString unknownReason;

    // The application-data folder is named by the identifier inside the data home. Without a home
    // folder (none, or "/") no user folder is known; a folder that is "/", the home folder itself
    // or one that holds it (Downloads set to the home folder, say) is left unknown, since a scope
    // built on it would open the whole home.
    static BaseDirectories fromUserFolders(const UserFolders &folders, const QString &identifier,
                                           const QString &resourceDir);

    // The folder of a base directory name; throws CommandError for an unknown name or a folder
    // that is not known on this system.
    QString named(const QString &name) const;
};

}  // namespace tobrenn
