#pragma once

#include <QString>

namespace tobrenn {

// Where the running program is installed.
struct InstallLocation {
    QString folder;           // the installed tree: the program with its resources beside it
    QString programFileName;  // the program inside it, which every package must hold
};

// Installs a package that has already been verified. Linux: the package is a .tar.gz of the whole
// installed tree, unpacked into a fresh folder beside the current one and swapped in at once; on
// any failure the installed tree is untouched and the fresh folder removed. Windows: the package
// is an installer, started in its passive mode. Throws UpdateError.
void installPackage(const QString &packagePath, const InstallLocation &location);

}  // namespace tobrenn
