/*
 * Trades two folders by renaming and hands back the path under which the old tree now lies. On
 * Linux an exchange is tried first, and the errors that mean it is not offered lead on to the pair
 * of renames. Nothing is deleted on either way.
 */
#include "directory_swap.h"

#include "update_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

namespace tobrenn {
namespace {

[[noreturn]] void fail(const QString &reason) {
    throw UpdateError(QStringLiteral("the update could not be put in place: %1").arg(reason));
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool renamePath(const QString &from, const QString &to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

QString swapInDirectoryByRenames(const QString &replacement, const QString &installed) {
    const QFileInfo installedInfo(installed);
    // A hidden sibling, so the rename stays within one parent folder: `/opt/app` moves to
    // `/opt/.app.old-` plus 32 hex digits.
    const QString aside = installedInfo.dir().filePath(
        QStringLiteral(".%1.old-%2")
            .arg(installedInfo.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    if (!renamePath(installed, aside))
        fail(systemError());
    if (!renamePath(replacement, installed)) {
        // Read before the rename back, which may overwrite errno.
        const QString reason = systemError();
        renamePath(aside, installed);
        fail(reason);
    }
    return aside;
}

QString swapInDirectory(const QString &replacement, const QString &installed) {
#if defined(Q_OS_LINUX)
    if (::renameat2(AT_FDCWD, QFile::encodeName(replacement).constData(), AT_FDCWD,
                    QFile::encodeName(installed).constData(), RENAME_EXCHANGE) == 0)
        return replacement;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        fail(systemError());
#endif
    return swapInDirectoryByRenames(replacement, installed);
}

}  // namespace tobrenn
