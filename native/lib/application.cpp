#include "application.h"

#include "config/identity.h"
#include "config/permissions.h"
#include "config/settings.h"
#include "config/updater.h"
#include "config/window.h"
#include "download/download_commands.h"
#include "download/download_manager.h"
#include "host_commands.h"
#include "provisioning.h"
#include "shell/base_directories.h"
#include "shell/bridge.h"
#include "shell/command_registry.h"
#include "shell/embedded_assets.h"
#include "shell/event_hub.h"
#include "shell/facilities/app_facility.h"
#include "shell/facilities/event_facility.h"
#include "shell/facilities/fs_facility.h"
#include "shell/facilities/opener_facility.h"
#include "shell/facilities/path_facility.h"
#include "shell/facilities/process_facility.h"
#include "shell/facilities/shell_facility.h"
#include "shell/facilities/sql_facility.h"
#include "updater/updater_facility.h"
#include "shell/path_scope.h"
#include "shell/system_opener.h"
#include "shell/window_shell.h"
#include "window_sizing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace tobrenn {
namespace {

QJsonObject pageSettings(const LaunchOptions &options) {
    return {
        {QStringLiteral("version"), QString::fromUtf8(config::kVersion)},
        {QStringLiteral("contentApiBase"), options.contentApiBase},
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
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(dataHome).filePath(QString::fromUtf8(config::kIdentifier) + QStringLiteral(".webview"));
}

}  // namespace

int runApplication(const LaunchOptions &options) {
    const BaseDirectories directories = BaseDirectories::fromUserFolders(
        UserFolders::fromSystem(), QString::fromUtf8(config::kIdentifier), QCoreApplication::applicationDirPath());
    const auto scope = [&directories](const QStringList &patterns) { return PathScope(patterns, directories); };
    const SystemOpener opener;
    EventHub events;
    bool restartRequested = false;

    CommandRegistry registry;
    registry.addFacility(std::make_unique<AppFacility>());
    registry.addFacility(std::make_unique<EventFacility>(events));
    registry.addFacility(std::make_unique<PathFacility>(directories));
    registry.addFacility(std::make_unique<ShellFacility>(opener));
    registry.addFacility(std::make_unique<ProcessFacility>(ProcessFacility::Actions{
        .exit = [](int code) { QCoreApplication::exit(code); },
        .restart = [&restartRequested] {
            restartRequested = true;
            QCoreApplication::quit();
        },
    }));
    registry.addFacility(std::make_unique<UpdaterFacility>(
        UpdaterFacility::Settings{
            .endpoints = options.updateEndpoints,
            .currentVersion = QString::fromUtf8(config::kVersion),
            .publicKey = QString::fromUtf8(config::kUpdaterPublicKey),
            .target = UpdateTarget::current(),
            .installLocation = {QCoreApplication::applicationDirPath(),
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName()},
        },
        events));
    registry.addFacility(std::make_unique<SqlFacility>(scope(config::databaseScope())));
    registry.addFacility(std::make_unique<FsFacility>(directories, scope(config::fileSystemScope())));
    registry.addFacility(std::make_unique<OpenerFacility>(opener));

    DownloadManager downloads;  // shared state of the download commands
    for (Command &command :
         hostCommands(opener, {.databases = scope(config::databaseScope()), .media = scope(config::mediaScope())}))
        registry.addCommand(std::move(command));
    for (Command &command : downloadCommands(downloads, events, scope(config::downloadScope())))
        registry.addCommand(std::move(command));

    const QString windowLabel = QString::fromUtf8(config::kMainWindowLabel);
    const Bridge bridge(registry, windowLabel, config::mainWindowGrants());

    int status = 0;
    {
        WindowShell shell(
            WindowShell::Options{
                .title = QString::fromUtf8(config::kMainWindowTitle),
                .windowLabel = windowLabel,
                .storagePath = webProfileFolder(),
                .pageSettings = pageSettings(options),
                .width = config::kMainWindowWidth,
                .height = config::kMainWindowHeight,
            },
            embeddedAssets(), bridge, events, opener);

        // Setup: before the event loop delivers the first command.
        placeOnPrimaryScreen(*shell.window(), QGuiApplication::primaryScreen());
        provisionDatabases(systemProvisioningEnvironment(QString::fromUtf8(config::kVersion), directories.appData,
                                                         directories.resource));

        shell.show(QString::fromUtf8(config::kMainWindowContent));
        status = QApplication::exec();
    }

    if (restartRequested)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    return status;
}

}  // namespace tobrenn
