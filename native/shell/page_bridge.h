#pragma once

#include <QObject>
#include <QString>

namespace tobrenn {

class Bridge;
class EventHub;

// The object the page reaches over the web channel. Results and events travel as JSON text that
// the page parses; nothing the host sends is evaluated as script.
class PageBridge final : public QObject {
    Q_OBJECT

public:
    PageBridge(const Bridge &bridge, EventHub &events, QString windowLabel, QObject *parent = nullptr);

    Q_INVOKABLE void call(int id, const QString &command, const QString &argsJson);

Q_SIGNALS:
    void settled(int id, bool ok, const QString &json);
    void delivered(const QString &event, const QString &payloadJson);

private:
    const Bridge &m_bridge;
    QString m_windowLabel;
};

}  // namespace tobrenn
