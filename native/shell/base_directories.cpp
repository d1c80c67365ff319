/*
 * Works out the folders that path scopes are built on and looks them up by name. The system's
 * answers are collected unjudged by fromSystem, then fromUserFolders cleans them and blanks those
 * too broad to use. An empty string is the mark for an unknown folder throughout, and named turns
 * it into an error, so its callers never receive an empty path.
 */
#include "base_directories.h"

#include "command.h"

#include <QDir>
#include <QStandardPaths>

namespace tobrenn {
namespace {

QString writable(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

bool isRoot(const QString &cleaned) {
    return QDir(cleaned).isRoot();
}

// A folder a scope may be built on: absolute, not the file-system root, and not the home folder or
// one of its ancestors.
QString usable(const QString &folder, const QString &home) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    const QString cleaned = QDir::cleanPath(folder);
    // The added slash limits the match to whole path parts: with home "/home/user", the folder
    // "/home" is refused but "/home/us" is not. The root needs its own test, since "/" plus a
    // slash gives "//", which is no prefix of home.
    if (isRoot(cleaned) || home == cleaned || home.startsWith(cleaned + u'/'))
        return {};
    return cleaned;
}

}  // namespace

UserFolders UserFolders::fromSystem() {
    return UserFolders{
        // Qt answers the root folder when HOME is not set.
        .home = writable(QStandardPaths::HomeLocation),
        .dataHome = writable(QStandardPaths::GenericDataLocation),
        .download = writable(QStandardPaths::DownloadLocation),
        .music = writable(QStandardPaths::MusicLocation),
    };
}

BaseDirectories BaseDirectories::fromUserFolders(const UserFolders &folders, const QString &identifier,
                                                 const QString &resourceDir) {
    const QString home = folders.home.isEmpty() ? QString() : QDir::cleanPath(folders.home);
    BaseDirectories directories;
    directories.resource = resourceDir;
    // The early return leaves the four user folders empty, yet the resource folder is already set
    // and can still be named.
    if (home.isEmpty() || !QDir::isAbsolutePath(home) || isRoot(home)) {
        directories.unknownReason =
            QStringLiteral("the home folder is not known (HOME is not set, or is the root folder)");
        return directories;
    }
    const QString dataHome = usable(folders.dataHome, home);
    // The joined path is checked again because cleaning may climb: "/home/user/.local/share" with
    // the identifier "../.." becomes "/home/user", which is refused.
    directories.appData = dataHome.isEmpty() ? QString() : usable(QDir(dataHome).filePath(identifier), home);
    directories.download = usable(folders.download, home);
    directories.audio = usable(folders.music, home);
    directories.home = home;
    return directories;
}

QString BaseDirectories::named(const QString &name) const {
    const QString *found = name == u"AppData"    ? &appData
                           : name == u"Download" ? &download
                           : name == u"Audio"    ? &audio
                           : name == u"Home"     ? &home
                           : name == u"Resource" ? &resource
                                                 : nullptr;
    if (!found)
        throw CommandError(QStringLiteral("unknown base directory: %1").arg(name));
    // The reason is set only when home itself is unknown; a single refused folder gives the
    // message without it.
    if (found->isEmpty())
        throw CommandError(
            QStringLiteral("the %1 folder is not known on this system%2")
                .arg(name, unknownReason.isEmpty() ? QString() : QStringLiteral(": ") + unknownReason));
    return *found;
}

}  // namespace tobrenn
