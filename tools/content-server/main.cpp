// Serves a content folder (and optionally an updates folder) and the sample media on 127.0.0.1
// until SIGINT or SIGTERM. The first line of output is "listening on <base address>", the second
// "media on <media base>".
#include "content_server.h"
#include "media_address.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <stdexcept>

using tobrenn::contentserver::ContentServer;
using tobrenn::contentserver::ServerOptions;

namespace {

// Writes to stderr, so stdout holds nothing but the lines that scripts read, and ends with exit
// status 2.
[[noreturn]] void fail(const QString &message) {
    std::fprintf(stderr, "content-server: %s\n", qPrintable(message));
    std::exit(2);
}

ServerOptions parseOptions(const QCoreApplication &app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local content API and update server for development and tests."));
    parser.addHelpOption();
    const QCommandLineOption content(QStringLiteral("content"),
                                     QStringLiteral("Content folder (common/common.db, ...)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption updates(QStringLiteral("updates"),
                                     QStringLiteral("Updates folder (manifest.json, packages)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    // Because this option has a default, the program serves the media even when the option is not
    // given.
    const QCommandLineOption mediaPort(
        QStringLiteral("media-port"),
        QStringLiteral("Port of the sample media on 127.0.0.1; 0 picks a free one. The default is the one "
                       "the sample content of this build names."),
        QStringLiteral("N"), QString::number(tobrenn::samplemedia::defaultMediaPort()));
    parser.addOptions({content, updates, port, mediaPort});
    // process() ends the program itself for --help and for unknown options, so the code below sees
    // only a well-formed command line.
    parser.process(app);

    ServerOptions options;
    options.contentDir = parser.value(content);
    // A missing --content gives an empty value, so this one check makes the option mandatory.
    if (options.contentDir.isEmpty() || !QFileInfo(options.contentDir).isDir())
        fail(QStringLiteral("--content must name an existing folder"));
    options.updatesDir = parser.value(updates);
    // The updates folder may be left out, but one that is given has to exist.
    if (!options.updatesDir.isEmpty() && !QFileInfo(options.updatesDir).isDir())
        fail(QStringLiteral("--updates must name an existing folder"));
    bool isNumber = false;
    // toUShort() also fails on values beyond 16 bits, so 70000 is refused here and not cut down to
    // another port.
    options.port = parser.value(port).toUShort(&isNumber);
    if (!isNumber)
        fail(QStringLiteral("--port must be a number from 0 to 65535"));
    options.mediaPort = parser.value(mediaPort).toUShort(&isNumber);
    if (!isNumber)
        fail(QStringLiteral("--media-port must be a number from 0 to 65535"));
    return options;
}

}  // namespace

int main(int argc, char *argv[]) {
    // Blocked before any thread starts, so that every server thread inherits the mask and the
    // signals wait for sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const QCoreApplication app(argc, argv);
    // The options are checked before the server is built; no port is opened until start().
    ContentServer server(parseOptions(app));
    try {
        server.start();
    } catch (const std::runtime_error &error) {
        // A port in use ends the program with the message of bind() on stderr and nothing on
        // stdout.
        fail(QString::fromStdString(error.what()));
    }
    // Printed after start(), so both lines name the ports actually bound, even when 0 was asked
    // for, and a script that reads them can connect at once.
    std::printf("listening on %s\nmedia on %s\n", qPrintable(server.baseUrl()),
                qPrintable(server.mediaBaseUrl()));
    // Output to a pipe is buffered in blocks; without the flush a waiting script would not see the
    // lines while the server runs.
    std::fflush(stdout);

    int received = 0;
    // The main thread sleeps here while the server's own threads answer requests. As the signals
    // are blocked, they stay pending until sigwait() takes one.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
