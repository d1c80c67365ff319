#include "download_paths.h"

#include <QDir>

namespace tobrenn {
namespace {

// Index where the last component starts; native separators count ('\' too on Windows).
qsizetype nameStart(const QString &path) {
    return QDir::fromNativeSeparators(path).lastIndexOf(QLatin1Char('/')) + 1;
}

}  // namespace

QString downloadFileName(const QString &targetPath) {
    const QString name = targetPath.mid(nameStart(targetPath));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

QString temporaryPathFor(const QString &targetPath) {
    const qsizetype start = nameStart(targetPath);
    // A leading dot starts a hidden name, not an extension.
    const qsizetype dot = targetPath.lastIndexOf(QLatin1Char('.'));
    if (dot > start)
        return targetPath.left(dot) + QStringLiteral(".tmp");
    return targetPath + QStringLiteral(".tmp");
}

}  // namespace tobrenn
