#include "application.h"
#include "config/identity.h"
#include "core/log.h"
#include "quit_on_signal.h"
#include "shell/asset_scheme_handler.h"

#include <QApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int main(int argc, char **argv) {
    tobrenn::installHostMessageHandler();
#ifdef Q_OS_UNIX
    // Chromium refuses to sandbox its renderers under the root account.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    tobrenn::AssetSchemeHandler::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tobrenn::config::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf8(tobrenn::config::kVersion));
    QApplication::setQuitOnLastWindowClosed(true);
    tobrenn::quitApplicationOnTerminationSignals();
    try {
        return tobrenn::runApplication(tobrenn::LaunchOptions::parse(QApplication::arguments()));
    } catch (const std::exception &error) {
        qCCritical(tobrenn::logShell).noquote()
            << QStringLiteral("error while running application: %1").arg(QString::fromUtf8(error.what()));
        return 1;
    }
}
