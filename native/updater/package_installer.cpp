#include "package_installer.h"

#include "core/durable_file.h"
#include "directory_swap.h"
#include "tree_archive.h"
#include "update_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#if defined(Q_OS_WIN)
#include <QCoreApplication>
#include <QProcess>
#endif

namespace tobrenn {
namespace {

[[noreturn]] void fail(const QString &reason) {
    throw UpdateError(QStringLiteral("the update could not be installed: %1").arg(reason));
}

#if !defined(Q_OS_WIN)
void installTree(const QString &packagePath, const InstallLocation &location) {
    const QString installed = QFileInfo(location.folder).canonicalFilePath();
    if (installed.isEmpty() || !QFileInfo(installed).isDir())
        fail(QStringLiteral("the installed folder %1 does not exist").arg(location.folder));
    // A developer's build folder also holds the program; swapping it away would lose the build.
    if (QFileInfo::exists(QDir(installed).filePath(QStringLiteral("CMakeCache.txt"))))
        fail(QStringLiteral("the program runs from a build folder, not from an installed tree"));

    // Beside the installed tree, so that the swap is a rename on one file system. Whatever ends up
    // in it (a half-unpacked tree, or the old one after the swap) goes when it goes.
    const QFileInfo installedInfo(installed);
    QTemporaryDir fresh(
        installedInfo.dir().filePath(QStringLiteral(".%1.update-XXXXXX").arg(installedInfo.fileName())));
    if (!fresh.isValid())
        fail(fresh.errorString());

    unpackTarGz(packagePath, fresh.path());
    const QFileInfo program(QDir(fresh.path()).filePath(location.programFileName));
    if (!program.isFile() || !program.isExecutable())
        fail(QStringLiteral("the package holds no program `%1`").arg(location.programFileName));
    QFile::setPermissions(fresh.path(), QFile::permissions(installed));
    // On disk before it is swapped in: after a power cut the program is the old tree or the whole new
    // one, never new names over unwritten files.
    if (const QString error = syncTree(fresh.path()); !error.isEmpty())
        fail(error);

    const QString old = swapInDirectory(fresh.path(), installed);
    // The swap lives in the folder above.
    systemDiskSync().syncFolder(installedInfo.absolutePath());
    if (old != fresh.path())
        QDir(old).removeRecursively();
}
#else
// Arguments go to the installer one by one; no command line is ever put together.
void runInstaller(const QString &packagePath) {
    if (!QProcess::startDetached(
            QStringLiteral("msiexec.exe"),
            {QStringLiteral("/i"), QDir::toNativeSeparators(packagePath), QStringLiteral("/passive")}))
        fail(QStringLiteral("the installer could not be started"));
    // The installer replaces files this process holds open.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
#endif

}  // namespace

void installPackage(const QString &packagePath, const InstallLocation &location) {
#if defined(Q_OS_WIN)
    Q_UNUSED(location);
    runInstaller(packagePath);
#else
    installTree(packagePath, location);
#endif
}

}  // namespace tobrenn
