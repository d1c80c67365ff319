/*
 * Answers each command with a text worked out when commands() runs and captured by value, so a
 * call does no work beyond returning it.
 */
#include "app_facility.h"

#include "config/identity.h"

#include <QtGlobal>

namespace tobrenn {

QList<Command> AppFacility::commands() {
    const auto constant = [](const char *name, const QString &value) {
        return syncCommand(QString::fromLatin1(name), {}, [value](const QJsonObject &) { return value; });
    };
    // qVersion() is the Qt loaded at run time, not the one compiled against.
    return {
        constant("name", QString::fromUtf8(config::kProductName)),
        constant("version", QString::fromUtf8(config::kVersion)),
        constant("identifier", QString::fromUtf8(config::kIdentifier)),
        constant("bundle_type", QStringLiteral("tar.gz")),
        constant("shell_version", QString::fromLatin1(qVersion())),
    };
}

}  // namespace tobrenn
