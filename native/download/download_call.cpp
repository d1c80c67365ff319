/*
 * Turns a job's signals into progress events and one answer. complete() and fail() both go through
 * end() first, so the id is unregistered and the last record sent before the responder is used.
 */
#include "download_call.h"

#include "download_job.h"
#include "download_manager.h"
#include "shell/event_hub.h"

namespace tobrenn {
namespace {

const QString kProgressEvent = QStringLiteral("download_progress");

}  // namespace

DownloadCall::DownloadCall(QString id, std::shared_ptr<CancellationToken> token, Responder responder,
                           Answer answer, DownloadManager &manager, EventHub &events)
    : QObject(&events),
      m_id(std::move(id)),
      m_token(std::move(token)),
      m_responder(std::move(responder)),
      m_answer(answer),
      m_manager(manager),
      m_events(events) {}

void DownloadCall::follow(const DownloadJob *job) {
    // With this object as the receiver, signals emitted on the job's thread are queued and the
    // slots run on the call's own thread.
    connect(job, &DownloadJob::progressed, this, &DownloadCall::relay);
    connect(job, &DownloadJob::completed, this, &DownloadCall::complete);
    connect(job, &DownloadJob::failed, this, &DownloadCall::fail);
}

void DownloadCall::relay(const QJsonObject &progress) {
    m_events.emitEvent(kProgressEvent, progress);
}

void DownloadCall::complete(const QJsonObject &progress) {
    end(progress);
    m_responder.resolve(m_answer == Answer::LastProgress ? QJsonValue(progress) : QJsonValue());
}

void DownloadCall::fail(const QString &message, const QJsonObject &lastProgress) {
    end(lastProgress);
    m_responder.reject(message);
}

void DownloadCall::end(const QJsonObject &lastProgress) {
    m_manager.unregister(m_id, m_token);
    // A plain error comes with an empty record and sends no event; a cancel or an upstream error
    // brings one.
    if (!lastProgress.isEmpty())
        relay(lastProgress);
    // Not a plain delete: complete() and fail() still use m_responder after this returns.
    deleteLater();
}

}  // namespace tobrenn
