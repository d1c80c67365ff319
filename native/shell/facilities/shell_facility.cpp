/*
 * Checks an address by its scheme and parts, and passes it to the opener only if
 * isExternalAddress() accepts it; otherwise the call fails with CommandError.
 */
#include "shell_facility.h"

#include "shell/system_opener.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace tobrenn {

bool ShellFacility::isExternalAddress(const QString &address) {
    // Strict parsing makes a malformed address invalid instead of repairing it into something
    // else.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    // A tel address has no host; its number is the path.
    if (scheme == u"tel")
        return !url.path().isEmpty();
    if (scheme != u"mailto" || url.path().isEmpty())
        return false;
    static const QStringList kMessageParts = {"to", "cc", "bcc", "subject", "body"};
    // Names are compared decoded, so "%61ttach" is seen as "attach" and refused.
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // True for a mailto address without a query, as there is no item to fail.
    return std::ranges::all_of(
        items, [](const auto &item) { return kMessageParts.contains(item.first, Qt::CaseInsensitive); });
}

QList<Command> ShellFacility::commands() {
    return {
        syncCommand(QStringLiteral("open"), {{QStringLiteral("path"), ArgType::String}},
                    [this](const QJsonObject &args) {
                        const QString address = args[QStringLiteral("path")].toString();
                        if (!isExternalAddress(address))
                            throw CommandError(
                                QStringLiteral("only http, https, mailto and tel addresses may be opened: %1")
                                    .arg(address));
                        m_opener.open(address);
                        return QJsonValue();
                    }),
    };
}

}  // namespace tobrenn
