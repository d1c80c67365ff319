#pragma once

#include "shell/base_directories.h"
#include "shell/path_scope.h"

namespace tobrenn::test {

// A scope over one folder and everything in it, as the application-data scope is over its folder.
inline PathScope scopeOver(const QString &folder) {
    BaseDirectories directories;
    directories.appData = folder;
    return PathScope({QStringLiteral("$APPDATA/**")}, directories);
}

}  // namespace tobrenn::test
