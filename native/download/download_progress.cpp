/*
 * Turns a progress record into JSON. A state is written as a plain string, except a failure, which
 * becomes an object that carries its message.
 */
#include "download_progress.h"

#include <cmath>

namespace tobrenn {
namespace {

QJsonValue stateJson(DownloadState state, const QString &failure) {
    switch (state) {
        case DownloadState::Downloading:
            return QStringLiteral("Downloading");
        case DownloadState::Completed:
            return QStringLiteral("Completed");
        case DownloadState::Cancelled:
            return QStringLiteral("Cancelled");
        case DownloadState::Failed:
            return QJsonObject{{QStringLiteral("Failed"), failure}};
    }
    // Reached only by a value outside the enumeration; the status is then null.
    return {};
}

}  // namespace

QJsonObject DownloadProgress::toJson() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("file_path"), filePath},
        {QStringLiteral("percent"), std::isfinite(percent) ? QJsonValue(percent) : QJsonValue()},
        {QStringLiteral("downloaded_mb"), downloadedMb},
        {QStringLiteral("total_mb"), totalMb},
        {QStringLiteral("status"), stateJson(state, failure)},
    };
}

double toMebibytes(qint64 bytes) {
    // The divisor is 1024 * 1024, so 1572864 bytes give 1.5.
    return static_cast<double>(bytes) / 1048576.0;
}

}  // namespace tobrenn
