#include "application.h"
#include "config/identity.h"
#include "core/log.h"
#include "quit_on_signal.h"
#include "web_engine_setup.h"

#include <QApplication>

int main(int argc, char **argv) {
    tobrenn::installHostMessageHandler();
    tobrenn::prepareWebEngine();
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
