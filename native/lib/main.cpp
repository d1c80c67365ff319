#include "application.h"
#include "config/identity.h"
#include "core/log.h"
#include "quit_on_signal.h"
#include "web_engine_setup.h"
#include "window_renderer.h"

#include <QApplication>
#include <QProcess>

namespace {

QStringList commandLine(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

}  // namespace

int main(int argc, char **argv) {
    tobrenn::installHostMessageHandler();
    tobrenn::prepareWebEngine();
    // Before the application takes its own options (-platform, -style ...) out of argv: a restart
    // gets the whole command line again.
    const QStringList arguments = commandLine(argc, argv);
    QString program;
    tobrenn::ApplicationEnd end;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QString::fromUtf8(tobrenn::config::kProductName));
        QApplication::setApplicationVersion(QString::fromUtf8(tobrenn::config::kVersion));
        QApplication::setQuitOnLastWindowClosed(true);
        tobrenn::quitApplicationOnTerminationSignals();
        tobrenn::chooseWindowRenderer();
        // The path it was started from, before an update moves the running program's file away.
        program = QApplication::applicationFilePath();
        try {
            end = tobrenn::runApplication(tobrenn::LaunchOptions::parse(arguments));
        } catch (const std::exception &error) {
            qCCritical(tobrenn::logShell).noquote()
                << QStringLiteral("error while running application: %1").arg(QString::fromUtf8(error.what()));
            return 1;
        }
    }
    // Only once the application and its web engine are gone: the new program finds the web profile
    // and the DevTools port free (started earlier, it could not bind the port).
    if (end.restart)
        QProcess::startDetached(program, arguments.mid(1));
    return end.status;
}
