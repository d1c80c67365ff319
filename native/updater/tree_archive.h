#pragma once

#include <QString>

namespace tobrenn {

// Unpacks a .tar.gz into `destination` (an existing, empty folder). Refuses, by throwing
// UpdateError, any entry that would land or point outside it: absolute names, "..", links whose
// target leaves the tree, devices and other special files. On failure the folder may hold part of
// the tree; the caller removes it.
void unpackTarGz(const QString &archivePath, const QString &destination);

}  // namespace tobrenn
