/*
 * Splits Qt's log messages by category name: those with the host's prefix are printed here, the
 * rest are passed on to the handler found at installation.
 */
#include "log.h"

#include <cstdio>
#include <cstring>

namespace tobrenn {

Q_LOGGING_CATEGORY(logProvisioning, "tobrenn.provisioning")
Q_LOGGING_CATEGORY(logCommands, "tobrenn.commands")
Q_LOGGING_CATEGORY(logDownloads, "tobrenn.downloads")
Q_LOGGING_CATEGORY(logSql, "tobrenn.sql")
Q_LOGGING_CATEGORY(logUpdater, "tobrenn.updater")
Q_LOGGING_CATEGORY(logShell, "tobrenn.shell")
Q_LOGGING_CATEGORY(logSearch, "tobrenn.search")

namespace {

constexpr char kHostPrefix[] = "tobrenn.";

QtMessageHandler otherHandler = nullptr;

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // The length leaves out the closing null, so this tests a prefix: "tobrenn.sql" matches,
    // "tobrenn" does not.
    if (!context.category || std::strncmp(context.category, kHostPrefix, sizeof kHostPrefix - 1) != 0)
        return otherHandler(type, context, message);
    FILE *stream = type == QtDebugMsg || type == QtInfoMsg ? stdout : stderr;
    const QByteArray line = message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fflush(stream);
}

}  // namespace

void installHostMessageHandler() {
    const QtMessageHandler previous = qInstallMessageHandler(writeLine);
    // A second installation gets writeLine itself back; keeping it would make foreign messages
    // call writeLine without end.
    if (previous != writeLine)
        otherHandler = previous;
}

}  // namespace tobrenn
