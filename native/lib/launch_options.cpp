#include "launch_options.h"

#include "config/settings.h"
#include "config/updater.h"

#include <QCommandLineParser>

namespace tobrenn {

LaunchOptions LaunchOptions::parse(const QStringList &arguments) {
    const QCommandLineOption contentApi(QStringLiteral("content-api"),
                                        QStringLiteral("Base address of the content API."),
                                        QStringLiteral("address"));
    const QCommandLineOption updateEndpoint(
        QStringLiteral("update-endpoint"), QStringLiteral("Update endpoint; repeat to try several in order."),
        QStringLiteral("address"));
    QCommandLineParser parser;
    parser.addOptions({contentApi, updateEndpoint});
    parser.parse(arguments);

    LaunchOptions options{QString::fromUtf8(config::kContentApiBase), config::updateEndpoints()};
    if (parser.isSet(contentApi))
        options.contentApiBase = parser.value(contentApi);
    if (parser.isSet(updateEndpoint))
        options.updateEndpoints = parser.values(updateEndpoint);
    return options;
}

}  // namespace tobrenn
