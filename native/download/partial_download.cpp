#include "partial_download.h"

#include "core/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <algorithm>

namespace tobrenn {
namespace {

const QString kValidator = QStringLiteral("validator");
const QString kTotal = QStringLiteral("total");
const QString kUrlPath = QStringLiteral("url_path");
const QString kSynced = QStringLiteral("synced");

std::optional<PartialRecord> readRecord(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject json = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    PartialRecord record{
        .validator = json[kValidator].toString(),
        .total = json[kTotal].toInteger(-1),
        .urlPath = json[kUrlPath].toString(),
        .synced = json[kSynced].toInteger(0),
    };
    if (record.validator.isEmpty() || record.total < 0 || record.urlPath.isEmpty() || record.synced < 0)
        return std::nullopt;
    return record;
}

QByteArray recordJson(const PartialRecord &record) {
    return QJsonDocument(QJsonObject{{kValidator, record.validator},
                                     {kTotal, record.total},
                                     {kUrlPath, record.urlPath},
                                     {kSynced, record.synced}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace

PartialDownload::PartialDownload(const QString &targetPath)
    : m_targetPath(targetPath), m_lock(targetPath + QStringLiteral(".part.lock")) {
    // A download may run for hours: the lock is stale only when its process is gone.
    m_lock.setStaleLockTime(0);
}

PartialDownload::~PartialDownload() {
    release();
}

bool PartialDownload::claim() {
    m_claimed = m_lock.tryLock(0);
    if (!m_claimed && m_lock.error() == QLockFile::LockFailedError) {
        // Qt's own test of staleness asks whether the process the lock names still runs, and
        // that number may name another process by now, or none at all when the writer died
        // before writing it. The holder also locks the file with the system, which ends with
        // its process: removing it succeeds only once that lock is gone. One claim at a time,
        // so that none removes a lock another has just made.
        static QMutex removing;
        const QMutexLocker guard(&removing);
        if (m_lock.removeStaleLockFile())
            m_claimed = m_lock.tryLock(0);
    }
    return m_claimed;
}

QString PartialDownload::partPath() const {
    return m_targetPath + QStringLiteral(".part");
}

QString PartialDownload::recordPath() const {
    return m_targetPath + QStringLiteral(".part.json");
}

std::optional<PartialRecord> PartialDownload::resumable(const QUrl &url, qint64 &keptBytes) {
    keptBytes = 0;
    if (!m_claimed)
        return std::nullopt;
    const std::optional<PartialRecord> record = readRecord(recordPath());
    // Only what was synced: a longer file may end in bytes that never reached the disk.
    const qint64 kept = record ? std::min(QFileInfo(partPath()).size(), record->synced) : 0;
    const bool fits =
        record && record->urlPath == url.path() && kept > 0 && (record->total == 0 || kept < record->total);
    if (!fits) {
        QFile::remove(partPath());
        QFile::remove(recordPath());
        return std::nullopt;
    }
    keptBytes = kept;
    return record;
}

QString PartialDownload::open(QFile &file, const PartialRecord &record, qint64 keep) {
    // The record first: kept bytes without it are never resumed. The kept bytes were synced.
    m_record = record;
    m_record->synced = keep;
    if (QString error = writeFileDurably(recordPath(), recordJson(*m_record)); !error.isEmpty())
        return error;
    file.setFileName(partPath());
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !file.resize(keep) || !file.seek(keep)) {
        const QString error = file.errorString();
        file.close();
        file.setFileName(QString());
        return error;
    }
    return {};
}

QString PartialDownload::checkpoint(qint64 size) {
    if (!m_claimed || !m_record)
        return {};
    if (QString error = systemDiskSync().syncFile(partPath()); !error.isEmpty())
        return error;
    m_record->synced = size;
    return writeFileDurably(recordPath(), recordJson(*m_record));
}

void PartialDownload::finish() {
    if (m_claimed)
        QFile::remove(recordPath());  // else the record is of another download's partial
    release();
}

void PartialDownload::discard() {
    if (!m_claimed)
        return;  // another download's
    QFile::remove(partPath());
    QFile::remove(recordPath());
    release();
}

void PartialDownload::release() {
    m_record.reset();
    if (m_claimed)
        m_lock.unlock();
    m_claimed = false;
}

}  // namespace tobrenn
