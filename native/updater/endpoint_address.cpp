/*
 * Fills the placeholders by plain text replacement, one name after another, then parses the result
 * strictly.
 */
#include "endpoint_address.h"

#include "update_target.h"

#include <utility>

namespace tobrenn {

QUrl endpointAddress(const QString &endpoint, const QString &currentVersion, const UpdateTarget &target) {
    const std::pair<QString, QString> placeholders[] = {
        {QStringLiteral("current_version"), currentVersion},
        {QStringLiteral("target"), target.os},
        {QStringLiteral("arch"), target.arch},
    };
    QString address = endpoint;
    for (const auto &[name, value] : placeholders) {
        address.replace(QStringLiteral("{{%1}}").arg(name), value);
        // `arg` fills the lowest-numbered marker, %1, so the `%7B` and `%7D` around it survive;
        // lower-case `%7b` matches too.
        address.replace(QStringLiteral("%7B%7B%1%7D%7D").arg(name), value, Qt::CaseInsensitive);
    }
    return QUrl(address, QUrl::StrictMode);
}

}  // namespace tobrenn
