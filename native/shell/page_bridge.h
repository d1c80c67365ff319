#pragma once

#include <QObject>
#include <QString>

namespace tobrenn {

class Bridge;
class EventHub;

// The object the page reaches over the web channel. Results and events travel as JSON text that
// the page parses; nothing the host sends is evaluated as script.
//
// This object outlives the page, and a page's call ids start again at 1 after a reload: each
// document sends a token of its own with its calls, and an answer goes out only while its
// document is the one calling now. A slow answer to the page before a reload is dropped instead of
// settling the new page's call that happens to have the same id.
class PageBridge final : public QObject {
    Q_OBJECT

public:
    PageBridge(const Bridge &bridge, EventHub &events, QString windowLabel, QObject *parent = nullptr);

    Q_INVOKABLE void call(const QString &document, int id, const QString &command, const QString &argsJson);

Q_SIGNALS:
    void settled(const QString &document, int id, bool ok, const QString &json);
    void delivered(const QString &event, const QString &payloadJson);

private:
    const Bridge &m_bridge;
    QString m_windowLabel;
    QString m_document;  // the token of the document that called last
};

}  // namespace tobrenn
