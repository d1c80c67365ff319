/*
 * Lays command-line options over the built-in settings. Each field starts with its default and
 * changes only when its option carries a usable value, so the result is complete even without
 * arguments.
 */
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
    const QCommandLineOption updaterPublicKey(
        QStringLiteral("updater-public-key"),
        QStringLiteral("The minisign public key updates must be signed with: base64 of the whole .pub file."),
        QStringLiteral("key"));
    const QCommandLineOption downloadStallLimit(
        QStringLiteral("download-stall-limit"),
        QStringLiteral("Milliseconds a download may receive nothing before it fails (30000)."),
        QStringLiteral("milliseconds"));
    QCommandLineParser parser;
    parser.addOptions({contentApi, updateEndpoint, updaterPublicKey, downloadStallLimit});
    // Unlike process(), parse() does not exit on an unknown option; it returns false, which is
    // ignored here so that options meant for others pass. The first argument is taken as the
    // program's name.
    parser.parse(arguments);

    LaunchOptions options{
        .contentApiBase = QString::fromUtf8(config::kContentApiBase),
        .updateEndpoints = config::updateEndpoints(),
        .updaterPublicKey = QString::fromLatin1(config::kUpdaterPublicKey),
    };
    // When the option is repeated, value() returns the last one given.
    if (parser.isSet(contentApi))
        options.contentApiBase = parser.value(contentApi);
    // Giving the option once replaces the whole built-in list; the addresses are not added to it.
    if (parser.isSet(updateEndpoint))
        options.updateEndpoints = parser.values(updateEndpoint);
    if (parser.isSet(updaterPublicKey))
        options.updaterPublicKey = parser.value(updaterPublicKey);
    bool isNumber = false;
    // An absent option yields an empty string, which fails to convert, so no isSet() is needed.
    // "5000" sets five seconds; "0", "-1" and "5s" change nothing.
    const qlonglong stallLimit = parser.value(downloadStallLimit).toLongLong(&isNumber);
    if (isNumber && stallLimit > 0)  // anything else keeps the built-in limit
        options.downloadStallLimit = std::chrono::milliseconds(stallLimit);
    return options;
}

}  // namespace tobrenn
