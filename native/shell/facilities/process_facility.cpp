/*
 * Forwards to the two functions given at construction. Both must be set, since calling an empty
 * std::function throws.
 */
#include "process_facility.h"

namespace tobrenn {

QList<Command> ProcessFacility::commands() {
    return {
        syncCommand(QStringLiteral("exit"), {{QStringLiteral("code"), ArgType::Integer, false}},
                    [this](const QJsonObject &args) {
                        // A missing code counts as 0, the usual exit status for success.
                        m_actions.exit(args[QStringLiteral("code")].toInt(0));
                        return QJsonValue();
                    }),
        syncCommand(QStringLiteral("restart"), {},
                    [this](const QJsonObject &) {
                        m_actions.restart();
                        return QJsonValue();
                    }),
    };
}

}  // namespace tobrenn
