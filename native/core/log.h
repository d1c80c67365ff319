#pragma once

#include <QLoggingCategory>

namespace tobrenn {

// One category per area of the host, named "tobrenn.<area>", so lines can be filtered
// (QT_LOGGING_RULES) and captured by tests.
Q_DECLARE_LOGGING_CATEGORY(logProvisioning)
Q_DECLARE_LOGGING_CATEGORY(logCommands)
Q_DECLARE_LOGGING_CATEGORY(logDownloads)
Q_DECLARE_LOGGING_CATEGORY(logSql)
Q_DECLARE_LOGGING_CATEGORY(logUpdater)
Q_DECLARE_LOGGING_CATEGORY(logShell)
Q_DECLARE_LOGGING_CATEGORY(logSearch)

// Writes the lines of the host's categories as their bare text, each flushed: debug and info to
// standard output, warnings and worse to standard error. Lines of other categories (Qt's own) go
// to the handler that was there before.
void installHostMessageHandler();

}  // namespace tobrenn
