#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tobrenn::contentserver {

// The absolute path of an existing regular file named by a relative path under root, or nothing.
// The relative path must already be normal: "/"-separated names, none empty, "." or "..", so
// an address can never reach outside the folder.
std::optional<QString> fileInside(const QString &root, const QString &relative);

// The whole file. Throws std::runtime_error naming the file when it cannot be read.
QByteArray readWholeFile(const QString &path);

}  // namespace tobrenn::contentserver
