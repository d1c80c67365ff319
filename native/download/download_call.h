#pragma once

#include "shell/command.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

namespace tobrenn {

class CancellationToken;
class DownloadJob;
class DownloadManager;
class EventHub;

// The main-thread side of one download call. It relays the job's progress records as
// events, in order; at the end it drops the registration, sends the last record, answers the call
// and deletes itself. Living here rather than in the job's connections, the call's answer is
// never released on the job's thread.
class DownloadCall final : public QObject {
    Q_OBJECT

public:
    // What a completed call answers: its last progress record (download_audio) or null.
    enum class Answer { LastProgress, Null };

    // `events` is also the parent, so a call still running when the program ends goes with it.
    DownloadCall(QString id, std::shared_ptr<CancellationToken> token, Responder responder, Answer answer,
                 DownloadManager &manager, EventHub &events);

    void follow(const DownloadJob *job);

private:
    void relay(const QJsonObject &progress);
    void complete(const QJsonObject &progress);
    void fail(const QString &message, const QJsonObject &lastProgress);
    void end(const QJsonObject &lastProgress);

    const QString m_id;
    const std::shared_ptr<CancellationToken> m_token;
    const Responder m_responder;
    const Answer m_answer;
    DownloadManager &m_manager;
    EventHub &m_events;
};

}  // namespace tobrenn
