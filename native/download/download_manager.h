#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace tobrenn {

// A flag shared by a running download and the task map; cancelling is one-way. The first cancel
// also signals, so a download that waits on a stalled server ends at once.
class CancellationToken final : public QObject {
    Q_OBJECT

public:
    void cancel() {
        if (!m_cancelled.exchange(true))
            Q_EMIT cancelled();
    }
    bool isCancelled() const { return m_cancelled.load(); }

Q_SIGNALS:
    void cancelled();

private:
    std::atomic_bool m_cancelled = false;
};

// The running downloads by id. Thread-safe; the lock is held for single operations only.
class DownloadManager final {
public:
    DownloadManager() = default;
    DownloadManager(const DownloadManager &) = delete;
    DownloadManager &operator=(const DownloadManager &) = delete;

    // Registers a download; an id already present gets the new token, the old one is dropped.
    std::shared_ptr<CancellationToken> registerDownload(const QString &id);
    // Removes the id while it still holds this token, so a download that ended never drops the
    // registration of a newer download that reused its id.
    void unregister(const QString &id, const std::shared_ptr<CancellationToken> &token);
    QStringList registeredIds() const;
    // Removes the id, if present, and cancels its token.
    void cancel(const QString &id);

private:
    mutable QMutex m_lock;
    QHash<QString, std::shared_ptr<CancellationToken>> m_tasks;
};

}  // namespace tobrenn
