#pragma once

#include <QJsonObject>
#include <QString>

namespace tobrenn {

enum class DownloadState { Downloading, Completed, Failed, Cancelled };

// The payload of every "download_progress" event and the answer of a completed download.
struct DownloadProgress {
    QString id;
    QString filePath;    // the target's file name only
    double percent = 0;  // written as null when not finite (no length announced)
    double downloadedMb = 0;
    double totalMb = 0;
    DownloadState state = DownloadState::Downloading;
    QString failure;  // the message of a Failed state

    QJsonObject toJson() const;
};

// Bytes as mebibytes, unrounded.
double toMebibytes(qint64 bytes);

}  // namespace tobrenn
