/*
 * Maps a code to the relative path of its database: a fixed path for "common", otherwise one built
 * from the two parts around the hyphen.
 */
#include "database_path.h"

#include <QRegularExpression>

namespace tobrenn::contentserver {

std::optional<QString> databasePath(const QString &code) {
    if (code == u"common")
        return QStringLiteral("common/common.db");
    // Anchored, so the whole code must match: "cn-zh" does, "cn-zh-x" gives nothing.
    static const QRegularExpression localeCode(
        QRegularExpression::anchoredPattern(QStringLiteral("([A-Za-z]{2})-([A-Za-z]{2,4})")));
    const QRegularExpressionMatch match = localeCode.match(code);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + QStringLiteral("/zefira_") + match.captured(2) +
           QStringLiteral(".db");
}

}  // namespace tobrenn::contentserver
