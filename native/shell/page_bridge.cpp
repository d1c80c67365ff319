/*
 * Carries calls from the page to the bridge, and answers and events back, all as JSON text. Each
 * call records its document's token first, and its responder compares that token again when the
 * answer comes, which may be much later.
 */
#include "page_bridge.h"

#include "bridge.h"
#include "event_hub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace tobrenn {

PageBridge::PageBridge(const Bridge &bridge, EventHub &events, QString windowLabel, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_windowLabel(std::move(windowLabel)) {
    connect(&events, &EventHub::delivered, this, [this](const QString &event, const QJsonValue &payload) {
        Q_EMIT delivered(event, QString::fromUtf8(jsonText(payload)));
    });
}

void PageBridge::call(const QString &document, int id, const QString &command, const QString &argsJson) {
    // A document calls only once the one before it is gone.
    m_document = document;
    // The responder can outlive this object, so the pointer is tested before m_document is read.
    QPointer<PageBridge> self(this);
    const Responder responder([self, document, id](bool ok, const QByteArray &json) {
        if (self && self->m_document == document)
            Q_EMIT self->settled(document, id, ok, QString::fromUtf8(json));
    });
    QJsonParseError error{};
    const QJsonDocument args = QJsonDocument::fromJson(argsJson.toUtf8(), &error);
    // A parse error is rejected through the same responder, so the page's call still gets settled.
    if (error.error != QJsonParseError::NoError)
        return responder.reject(
            QStringLiteral("invalid args for command `%1`: %2").arg(command, error.errorString()));
    m_bridge.call(m_windowLabel, command,
                  args.isObject() ? QJsonValue(args.object()) : QJsonValue(args.array()), responder);
}

}  // namespace tobrenn
