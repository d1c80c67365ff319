/*
 * Keeps the cancellation tokens of the current downloads in a hash guarded by one mutex, keyed by
 * download id.
 */
#include "download_manager.h"

namespace tobrenn {

std::shared_ptr<CancellationToken> DownloadManager::registerDownload(const QString &id) {
    auto token = std::make_shared<CancellationToken>();
    const QMutexLocker locker(&m_lock);
    m_tasks.insert(id, token);
    return token;
}

void DownloadManager::unregister(const QString &id, const std::shared_ptr<CancellationToken> &token) {
    const QMutexLocker locker(&m_lock);
    if (m_tasks.value(id) == token)
        m_tasks.remove(id);
}

QStringList DownloadManager::registeredIds() const {
    const QMutexLocker locker(&m_lock);
    return m_tasks.keys();
}

void DownloadManager::cancel(const QString &id) {
    // The token leaves the map under the lock but is cancelled after it: cancel() emits a signal,
    // and a directly connected slot that called back here would deadlock on the non-recursive
    // mutex.
    std::shared_ptr<CancellationToken> token;
    {
        const QMutexLocker locker(&m_lock);
        token = m_tasks.take(id);
    }
    if (token)
        token->cancel();
}

}  // namespace tobrenn
