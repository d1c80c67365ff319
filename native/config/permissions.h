#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tobrenn::config {

struct Grant {
    QString facility;
    QStringList commands;
};

// Facility commands the main window may call. Host commands are always callable; nothing of the
// opener facility is granted. Facilities the page never uses (window, menu, tray...) are not built.
inline QList<Grant> mainWindowGrants() {
    return {
        {QStringLiteral("app"), {"name", "version", "identifier", "bundle_type", "shell_version"}},
        {QStringLiteral("event"), {"emit", "emit_to", "listen", "unlisten"}},
        {QStringLiteral("path"),
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
          "resolve_directory"}},
        {QStringLiteral("fs"),
         {"copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read",
          "read_dir", "read_file", "read_text_file", "read_text_file_lines",
          "read_text_file_lines_next", "remove", "rename", "seek", "size", "stat", "truncate",
          "write", "write_file", "write_text_file"}},
        {QStringLiteral("sql"),
         {"load", "execute", "select", "close", "stream_open", "stream_next", "stream_close"}},
        {QStringLiteral("shell"), {"open"}},
        {QStringLiteral("process"), {"exit", "restart"}},
        {QStringLiteral("updater"), {"check", "download", "install", "download_and_install"}},
    };
}

// Where the fs facility may reach, in this order; "*" stays within one folder, "**" goes any depth.
inline QStringList fileSystemScope() {
    return {"$DOWNLOAD", "$DOWNLOAD/*", "$DOWNLOAD", "$DOWNLOAD/**", "$APPDATA/**",
            "$DOWNLOAD/**", "$AUDIO/**", "$HOME/**"};
}

}  // namespace tobrenn::config
