/*
 * Gives each job a thread and ties their lifetimes by signals: the job's end quits the thread, and
 * the thread's finish deletes both. The list has no lock, so its calls belong on one thread.
 */
#include "download_threads.h"

#include "download_job.h"

namespace tobrenn {

DownloadThreads::~DownloadThreads() {
    for (const QPointer<QThread> &thread : std::as_const(m_threads)) {
        if (!thread)
            continue;
        // quit() takes effect only when the job's current slot returns, so wait() may block until
        // then.
        thread->quit();
        thread->wait();
        delete thread.data();
    }
}

qsizetype DownloadThreads::running() {
    m_threads.removeAll(nullptr);
    return m_threads.size();
}

void DownloadThreads::start(DownloadJob *job) {
    m_threads.removeAll(nullptr);
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("download"));
    job->moveToThread(thread);
    QObject::connect(thread, &QThread::started, job, &DownloadJob::start);
    // Direct: the job's thread stops itself once its last signal has been queued.
    QObject::connect(job, &DownloadJob::completed, thread, &QThread::quit, Qt::DirectConnection);
    QObject::connect(job, &DownloadJob::failed, thread, &QThread::quit, Qt::DirectConnection);
    // A finishing thread still handles deferred deletions, so the job is destroyed on its own
    // thread.
    QObject::connect(thread, &QThread::finished, job, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_threads.append(thread);
    thread->start();
}

}  // namespace tobrenn
