#include "shell_facility.h"

#include "shell/system_opener.h"

#include <QUrl>

namespace tobrenn {

bool ShellFacility::isExternalAddress(const QString &address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    return (scheme == u"mailto" || scheme == u"tel") && !url.path().isEmpty();
}

QList<Command> ShellFacility::commands() {
    return {
        syncCommand(QStringLiteral("open"), {{QStringLiteral("path"), ArgType::String}},
                    [this](const QJsonObject &args) {
                        const QString address = args[QStringLiteral("path")].toString();
                        if (!isExternalAddress(address))
                            throw CommandError(QStringLiteral(
                                "only http, https, mailto and tel addresses may be opened: %1").arg(address));
                        m_opener.open(address);
                        return QJsonValue();
                    }),
    };
}

}  // namespace tobrenn
