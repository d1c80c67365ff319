#pragma once

#include <QString>

class QFile;

namespace tobrenn {

// The last component of a target path; empty when the path names a folder rather than a file
// ("", "/music/", "/music/..").
QString downloadFileName(const QString &targetPath);

// Opens, for writing, a new temporary file in the target's folder, named after the target and
// made unique like QTemporaryFile does ("song.mp3.k3Xb9q.tmp"): a name already taken is drawn
// again, so two downloads never share one. Answers the system's error when none can be made, and
// leaves the file without a name.
QString openTemporaryBeside(QFile &file, const QString &targetPath);

}  // namespace tobrenn
