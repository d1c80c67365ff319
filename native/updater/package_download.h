#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTemporaryFile;

namespace tobrenn {

struct PackageDownloadHandlers {
    std::function<void(std::optional<qint64> contentLength)> started;  // once the server answers
    std::function<void(qint64 chunkLength)> progress;                  // after each piece is written
    // Once: the complete file, or null and the reason.
    std::function<void(std::shared_ptr<QTemporaryFile> package, const QString &error)> done;
};

// Streams the package at `url` into a temporary file, so that a large package is never held in
// memory. The file is removed when the last owner lets it go.
void downloadPackage(QNetworkAccessManager &network, const QUrl &url, PackageDownloadHandlers handlers);

}  // namespace tobrenn
