#pragma once

#include <QString>

namespace tobrenn {

// The last component of a target path; empty when the path names a folder rather than a file
// ("", "/music/", "/music/..").
QString downloadFileName(const QString &targetPath);

// Where a download is written before it is moved onto its target, in the same folder: the
// target's extension replaced by "tmp" (song.mp3 -> song.tmp), or ".tmp" added when it has none.
QString temporaryPathFor(const QString &targetPath);

}  // namespace tobrenn
