#pragma once

#include <QList>
#include <QPointer>
#include <QThread>

namespace tobrenn {

class DownloadJob;

// Runs each download on a thread of its own, so a slow disk or a stalled transfer holds up no
// other download and never the window. A thread ends, and is deleted with its job, once the job
// has ended; threads still running when this is destroyed are stopped and their jobs abandoned.
class DownloadThreads final {
public:
    DownloadThreads() = default;
    DownloadThreads(const DownloadThreads &) = delete;
    DownloadThreads &operator=(const DownloadThreads &) = delete;
    ~DownloadThreads();

    // Takes the job (it must have no parent) and starts it on a new thread.
    void start(DownloadJob *job);
    // Threads not yet gone, their jobs running or just ended.
    qsizetype running();

private:
    QList<QPointer<QThread>> m_threads;
};

}  // namespace tobrenn
