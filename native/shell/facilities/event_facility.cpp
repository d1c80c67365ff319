/*
 * Gives the page commands that pass straight to the shared EventHub. The id that listen returns
 * must come back as eventId in unlisten, together with the same event name, because the hub files
 * ids by name. Commands that have nothing to report answer null.
 */
#include "event_facility.h"

#include "config/window.h"
#include "shell/event_hub.h"

namespace tobrenn {

QList<Command> EventFacility::commands() {
    const ArgSpec event{QStringLiteral("event"), ArgType::String};
    const ArgSpec payload{QStringLiteral("payload"), ArgType::Any, false};
    return {
        syncCommand(QStringLiteral("listen"), {event},
                    [this](const QJsonObject &args) {
                        return m_hub.listen(args[QStringLiteral("event")].toString());
                    }),
        syncCommand(QStringLiteral("unlisten"), {event, {QStringLiteral("eventId"), ArgType::Integer}},
                    [this](const QJsonObject &args) {
                        // An eventId that is no int becomes 0, which matches no listener because
                        // the hub's ids count up from 1, so nothing is removed.
                        m_hub.unlisten(args[QStringLiteral("event")].toString(),
                                       args[QStringLiteral("eventId")].toInt());
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("emit"), {event, payload},
                    [this](const QJsonObject &args) {
                        m_hub.emitEvent(args[QStringLiteral("event")].toString(),
                                        args[QStringLiteral("payload")]);
                        return QJsonValue();
                    }),
        // There is one window; an event for another target reaches no one.
        syncCommand(QStringLiteral("emit_to"), {{QStringLiteral("target"), ArgType::String}, event, payload},
                    [this](const QJsonObject &args) {
                        // A target with another label is no error: the call answers null just as a
                        // delivered one does.
                        if (args[QStringLiteral("target")].toString() ==
                            QLatin1String(config::kMainWindowLabel))
                            m_hub.emitEvent(args[QStringLiteral("event")].toString(),
                                            args[QStringLiteral("payload")]);
                        return QJsonValue();
                    }),
    };
}

}  // namespace tobrenn
