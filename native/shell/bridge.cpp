/*
 * Takes a call from the page through lookup, permission, argument shape and argument types, and
 * runs the handler only when all have passed. The first failed step rejects the call through the
 * Responder with its reason. Grants are flattened once, at construction, into a set of
 * "facility|command" names per window, the same form the registry uses as keys.
 */
#include "bridge.h"

#include "command_registry.h"
#include "config/permissions.h"

namespace tobrenn {

Bridge::Bridge(const CommandRegistry &registry, const QString &windowLabel,
               const QList<config::Grant> &grants)
    : m_registry(registry) {
    QSet<QString> &granted = m_grantsByWindow[windowLabel];
    for (const config::Grant &grant : grants)
        for (const QString &command : grant.commands)
            granted.insert(grant.facility + QLatin1Char('|') + command);
}

bool Bridge::isGranted(const QString &windowLabel, const QString &command) const {
    // Host commands carry no facility prefix and are always callable.
    if (!command.contains(QLatin1Char('|')))
        return true;
    // A window without an entry yields an empty set, so every facility command is refused to it.
    return m_grantsByWindow.value(windowLabel).contains(command);
}

void Bridge::call(const QString &windowLabel, const QString &command, const QJsonValue &args,
                  const Responder &responder) const {
    const Command *found = m_registry.find(command);
    if (!found)
        return responder.reject(QStringLiteral("command %1 not found").arg(command));
    if (!isGranted(windowLabel, command))
        return responder.reject(
            QStringLiteral("command %1 is not allowed for window %2").arg(command, windowLabel));
    if (!args.isObject() && !args.isNull() && !args.isUndefined())
        return responder.reject(
            QStringLiteral("invalid args for command `%1`: expected an object").arg(command));
    // Null or undefined arguments become an empty object here, so a command without required
    // arguments can be called with none.
    const QJsonObject object = args.toObject();
    if (const QString problem = validateArguments(*found, command, object); !problem.isEmpty())
        return responder.reject(problem);
    // A handler that throws after it has answered does no harm: the Responder ignores the second
    // answer.
    try {
        found->handler(object, responder);
    } catch (const CommandError &error) {
        responder.reject(error.message());
    } catch (const std::exception &error) {
        responder.reject(QString::fromUtf8(error.what()));
    }
}

}  // namespace tobrenn
