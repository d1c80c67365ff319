#pragma once

#include "command.h"

#include <QHash>
#include <QSet>

namespace tobrenn {

class CommandRegistry;
namespace config {
struct Grant;
}

// The one door from the page to the host: finds the command, checks the calling window's grants
// and the arguments, then runs it. Every call is answered exactly once.
class Bridge final {
public:
    Bridge(const CommandRegistry &registry, const QString &windowLabel, const QList<config::Grant> &grants);

    void call(const QString &windowLabel, const QString &command, const QJsonValue &args,
              const Responder &responder) const;

private:
    bool isGranted(const QString &windowLabel, const QString &command) const;

    const CommandRegistry &m_registry;
    QHash<QString, QSet<QString>> m_grantsByWindow;
};

}  // namespace tobrenn
