#pragma once

#include <QHash>
#include <QJsonValue>
#include <QObject>

namespace tobrenn {

// Events from host to page. Only events the page listens to travel; they leave in emission order.
class EventHub final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void emitEvent(const QString &event, const QJsonValue &payload);

    int listen(const QString &event);
    void unlisten(const QString &event, int listenerId);

Q_SIGNALS:
    void delivered(const QString &event, const QJsonValue &payload);

private:
    QHash<QString, QSet<int>> m_listeners;
    int m_nextListenerId = 1;
};

}  // namespace tobrenn
