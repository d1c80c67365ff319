#pragma once

#include <QString>

namespace tobrenn {

// Puts the folder `replacement` in the place of `installed` (both on one file system) and answers
// where the old tree now is, for the caller to remove. One atomic exchange where the file system
// offers it; otherwise two renames, undone when the second fails. Throws UpdateError.
QString swapInDirectory(const QString &replacement, const QString &installed);

// The two-rename form on its own, for file systems without an atomic exchange.
QString swapInDirectoryByRenames(const QString &replacement, const QString &installed);

}  // namespace tobrenn
