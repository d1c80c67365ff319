#pragma once

#include "verse_index.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QThread;

namespace tobrenn {

// Builds verse indexes one at a time on a thread of its own at idle priority (SCHED_IDLE on
// Linux), so a build takes only the time the reader and the start leave. Requests wait in order; a path that
// is already waiting is built once.
class VerseIndexBuilder final {
public:
    // Told the end of each build, on the builder's thread; a failure comes as nothing.
    using Finished = std::function<void(const QString &databasePath, std::optional<VerseIndexBuild> outcome)>;

    explicit VerseIndexBuilder(Finished finished = {});
    // Stops the build that runs and drops those waiting.
    ~VerseIndexBuilder();
    VerseIndexBuilder(const VerseIndexBuilder &) = delete;
    VerseIndexBuilder &operator=(const VerseIndexBuilder &) = delete;

    // From any thread.
    void request(const QString &databasePath);

private:
    void run();
    void build(const QString &databasePath);
    bool stopping();

    const Finished m_finished;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_waiting;
    bool m_stopping = false;
    // Databases that cannot be indexed, or whose build failed, in the state they were found in:
    // asked again only once they change. Builder thread only.
    std::map<QString, DatabaseStamp> m_refused;
    std::unique_ptr<QThread> m_thread;
};

}  // namespace tobrenn
