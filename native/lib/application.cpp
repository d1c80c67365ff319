/*
 * Builds the application's services, opens the window and runs the event loop, then answers how it
 * ended. Commands are registered with the services they work on, and the bridge is built over that
 * registry and handed to the window shell. The services are locals that live through the event
 * loop, so the references captured by the command callbacks stay valid while it runs. The verse
 * index builder is fed from two sides, by provisioning and by a command callback.
 */
#include "application.h"

#include "command_set.h"
#include "config/identity.h"
#include "config/permissions.h"
#include "config/settings.h"
#include "config/window.h"
#include "download/download_manager.h"
#include "pdf/pdf_printer.h"
#include "provisioning.h"
#include "search/verse_index_builder.h"
#include "shell/base_directories.h"
#include "shell/bridge.h"
#include "shell/command_registry.h"
#include "shell/embedded_assets.h"
#include "shell/event_hub.h"
#include "shell/media_scheme_handler.h"
#include "shell/system_opener.h"
#include "shell/window_shell.h"
#include "window_sizing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QScreen>
#include <QStandardPaths>

namespace tobrenn {
namespace {

// Gathers what the page is told about this run. The content API base comes from the launch options
// and the media base from the scheme handler; the rest are constants built into the program.
QJsonObject pageSettings(const LaunchOptions &options) {
    return {
        {QStringLiteral("version"), QString::fromUtf8(config::kVersion)},
        {QStringLiteral("contentApiBase"), options.contentApiBase},
        {QStringLiteral("mediaBase"), MediaSchemeHandler::baseAddress()},
        {QStringLiteral("makerWebsite"), QString::fromUtf8(config::kMakerWebsite)},
        {QStringLiteral("makerEmail"), QString::fromUtf8(config::kMakerEmail)},
        {QStringLiteral("privacyPolicy"), QString::fromUtf8(config::kPrivacyPolicy)},
        {QStringLiteral("supportEmail"), QString::fromUtf8(config::kSupportEmail)},
        {QStringLiteral("supportTelegram"), QString::fromUtf8(config::kSupportTelegram)},
        {QStringLiteral("supportWhatsApp"), QString::fromUtf8(config::kSupportWhatsApp)},
    };
}

// The web profile lives beside the application-data folder, never inside it: that folder is
// scanned for language databases.
QString webProfileFolder() {
    // The generic location is the user's data root with no application name in it, so the
    // identifier is added by hand, and the suffix keeps the result apart from a folder named by
    // the identifier alone.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataHome).filePath(QString::fromUtf8(config::kIdentifier) + QStringLiteral(".webview"));
}

}  // namespace

ApplicationEnd runApplication(const LaunchOptions &options) {
    const BaseDirectories directories =
        BaseDirectories::fromUserFolders(UserFolders::fromSystem(), QString::fromUtf8(config::kIdentifier),
                                         QCoreApplication::applicationDirPath());
    const SystemOpener opener;
    EventHub events;
    // Captured by reference in the restart callback and read after the event loop has ended, so it
    // has to be declared outside the window's block.
    bool restartRequested = false;

    DownloadManager downloads;  // shared state of the download commands
    VerseIndexBuilder verseIndexes;
    PdfPrinter pdf;  // render_pdf prints on an off-screen page of its own
    CommandRegistry registry;
    registerCommands(
        registry,
        {
            .directories = directories,
            .events = events,
            .opener = opener,
            .downloads = downloads,
            .pdf = pdf,
            .updater =
                {
                    .endpoints = options.updateEndpoints,
                    .currentVersion = QString::fromUtf8(config::kVersion),
                    .publicKey = options.updaterPublicKey,
                    .target = UpdateTarget::current(),
                    .installLocation = {QCoreApplication::applicationDirPath(),
                                        QFileInfo(QCoreApplication::applicationFilePath()).fileName()},
                },
            .process = {
                .exit = [](int code) { QCoreApplication::exit(code); },
                .restart =
                    [&restartRequested] {
                        // A restart is an ordinary quit plus this flag: quit() ends the loop with
                        // status 0, and only the flag tells the caller the two apart.
                        restartRequested = true;
                        QCoreApplication::quit();
                    },
            },
            .requestVerseIndex = [&verseIndexes](const QString &path) { verseIndexes.request(path); },
            .downloadStallLimit = options.downloadStallLimit,
        });

    // The bridge and the shell get the same label, so both refer to one window.
    const QString windowLabel = QString::fromUtf8(config::kMainWindowLabel);
    const Bridge bridge(registry, windowLabel, config::mainWindowGrants());

    // Declared outside the block below, which destroys the shell as soon as the event loop
    // returns, while the bridge, event hub and other services it was given still exist.
    int status = 0;
    {
        WindowShell shell(
            WindowShell::Options{
                .title = QString::fromUtf8(config::kMainWindowTitle),
                .windowLabel = windowLabel,
                .storagePath = webProfileFolder(),
                .pageSettings = pageSettings(options),
                .makerWebsite = QUrl(QString::fromUtf8(config::kMakerWebsite)),
                .width = config::kMainWindowWidth,
                .height = config::kMainWindowHeight,
            },
            embeddedAssets(), directories, bridge, events, opener);

        // Setup: before the event loop delivers the first command.
        placeOnPrimaryScreen(*shell.window(), QGuiApplication::primaryScreen());
        ProvisioningEnvironment provisioning = systemProvisioningEnvironment(
            QString::fromUtf8(config::kVersion), directories.appData, directories.resource);
        // Set before provisioning starts, so that no provisioned path is reported without an index
        // being requested for it.
        provisioning.provisioned = [&verseIndexes](const QString &path) { verseIndexes.request(path); };
        provisionDatabases(provisioning);

        shell.show(QString::fromUtf8(config::kMainWindowContent));
        // Blocks until the loop is told to end; the code passed to the exit callback becomes the
        // status, for example exit(3) gives 3.
        status = QApplication::exec();
    }

    return {.status = status, .restart = restartRequested};
}

}  // namespace tobrenn
