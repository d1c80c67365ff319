#include "base_directories.h"

#include <QDir>
#include <QStandardPaths>

namespace tobrenn {

BaseDirectories BaseDirectories::fromSystem(const QString &identifier, const QString &resourceDir) {
    // The generic data location is the XDG data home here and the roaming AppData on Windows.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return BaseDirectories{
        .appData = dataHome.isEmpty() ? QString() : QDir(dataHome).filePath(identifier),
        .download = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
        .audio = QStandardPaths::writableLocation(QStandardPaths::MusicLocation),
        .home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
        .resource = resourceDir,
    };
}

std::optional<QString> BaseDirectories::byName(const QString &name) const {
    const QString *found = name == u"AppData"    ? &appData
                           : name == u"Download" ? &download
                           : name == u"Audio"    ? &audio
                           : name == u"Home"     ? &home
                           : name == u"Resource" ? &resource
                                                 : nullptr;
    if (!found || found->isEmpty())
        return std::nullopt;
    return *found;
}

}  // namespace tobrenn
