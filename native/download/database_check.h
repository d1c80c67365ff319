#pragma once

#include <QString>

namespace tobrenn {

// Why the file at `path` may not replace a content database, or nothing when it is a whole SQLite
// database: the SQLite header, then the engine's quick check answering "ok". The file is opened
// read-only as immutable, so the check makes no other file beside it.
QString refuseUnlessWholeDatabase(const QString &path);

}  // namespace tobrenn
