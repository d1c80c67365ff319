/*
 * Resolves relative paths below a folder and reads whole files; the text of a path is checked
 * before the disk is touched.
 */
#include "local_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace tobrenn::contentserver {

namespace {

// Splitting shows the bad forms: "/a", "a//b" and "a/" each yield an empty name, "../a" yields
// "..".
bool isNormalRelative(const QString &path) {
    if (path.isEmpty() || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    const QStringList names = path.split(u'/');
    return std::none_of(names.begin(), names.end(),
                        [](const QString &name) { return name.isEmpty() || name == u"." || name == u".."; });
}

}  // namespace

std::optional<QString> fileInside(const QString &root, const QString &relative) {
    // An empty root is refused because QDir takes an empty path as the current directory; a server
    // without an updates folder thus finds no file there.
    if (root.isEmpty() || !isNormalRelative(relative))
        return std::nullopt;
    const QFileInfo file(QDir(root).filePath(relative));
    if (!file.isFile())
        return std::nullopt;
    return file.absoluteFilePath();
}

QByteArray readWholeFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

}  // namespace tobrenn::contentserver
