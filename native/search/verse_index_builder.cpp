/*
 * Runs index builds on one background thread fed by a queue. Requests add paths under the mutex
 * and wake the thread, which takes them from the front and builds each with the mutex released.
 * The stop flag shares that mutex and is polled during a build, so destruction can end one early.
 */
#include "verse_index_builder.h"

#include "core/log.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace tobrenn {

VerseIndexBuilder::VerseIndexBuilder(Finished finished)
    : m_finished(std::move(finished)), m_thread(QThread::create([this] { run(); })) {
    m_thread->setObjectName(QStringLiteral("verse-index"));
    // Started in the body, once every member the thread uses has been constructed.
    m_thread->start(QThread::IdlePriority);
}

VerseIndexBuilder::~VerseIndexBuilder() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // The thread uses the members until it returns, so they may be destroyed only after this wait.
    m_thread->wait();
}

void VerseIndexBuilder::request(const QString &databasePath) {
    {
        const std::lock_guard lock(m_mutex);
        // A path being built has already left the queue, so asking for it again queues another
        // build.
        if (std::ranges::find(m_waiting, databasePath) != m_waiting.end())
            return;
        m_waiting.push_back(databasePath);
    }
    m_wake.notify_all();
}

bool VerseIndexBuilder::stopping() {
    const std::lock_guard lock(m_mutex);
    return m_stopping;
}

void VerseIndexBuilder::run() {
    for (;;) {
        QString next;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            next = m_waiting.front();
            m_waiting.pop_front();
        }
        // Outside the lock: the build polls stopping(), which takes the same mutex and would
        // deadlock, and request() would block meanwhile.
        build(next);
    }
}

void VerseIndexBuilder::build(const QString &databasePath) {
    const std::optional<DatabaseStamp> stamp = databaseStampOf(databasePath);
    // Skips a database still in its refused state, without calling m_finished.
    if (const auto refused = m_refused.find(databasePath);
        refused != m_refused.end() && refused->second == stamp)
        return;
    QElapsedTimer clock;
    clock.start();
    std::optional<VerseIndexBuild> outcome;
    try {
        outcome = buildVerseIndex(databasePath, [this] { return stopping(); });
        if (*outcome == VerseIndexBuild::Built)
            qCInfo(logSearch).noquote()
                << QStringLiteral("Verse index of %1 built in %2 ms").arg(databasePath).arg(clock.elapsed());
    } catch (const std::exception &error) {
        qCWarning(logSearch).noquote() << QStringLiteral("Verse index of %1 not built: %2")
                                              .arg(databasePath, QString::fromUtf8(error.what()));
    }
    // Stopped and DatabaseChanged are not remembered, so a later request tries again.
    if (stamp && (!outcome || *outcome == VerseIndexBuild::NotIndexable))
        m_refused[databasePath] = *stamp;
    if (m_finished)
        m_finished(databasePath, outcome);
}

}  // namespace tobrenn
