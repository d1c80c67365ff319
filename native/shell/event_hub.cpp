/*
 * Keeps a set of listener ids per event name and emits delivered() once per event, however many
 * ids listen.
 */
#include "event_hub.h"

#include <QSet>

namespace tobrenn {

void EventHub::emitEvent(const QString &event, const QJsonValue &payload) {
    if (!m_listeners.value(event).isEmpty())
        Q_EMIT delivered(event, payload);
}

int EventHub::listen(const QString &event) {
    const int id = m_nextListenerId++;
    m_listeners[event].insert(id);
    return id;
}

void EventHub::unlisten(const QString &event, int listenerId) {
    auto found = m_listeners.find(event);
    if (found == m_listeners.end())
        return;
    // The last id takes its entry with it, so unused names don't pile up.
    found->remove(listenerId);
    if (found->isEmpty())
        m_listeners.erase(found);
}

}  // namespace tobrenn
