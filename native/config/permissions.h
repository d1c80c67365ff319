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

// Where each kind of path from the page may lead: "*" stays within one folder, "**" goes any depth.
// Only the folders the interface uses; never the whole home or music folder, where a page that
// shows outside content could reach ~/.ssh or ~/.bashrc.

// fs commands: the application-data folder and the Downloads folder.
inline QStringList fileSystemScope() { return {"$DOWNLOAD/**", "$APPDATA/**"}; }

// Databases (sql|load, fetch_blob): the application-data folder.
inline QStringList databaseScope() { return {"$APPDATA/**"}; }

// Targets of download_audio: the Downloads folder.
inline QStringList downloadScope() { return {"$DOWNLOAD/**"}; }

// What open_file hands to the system's opener: the media tree.
inline QStringList mediaScope() { return {"$DOWNLOAD/Alvectobrenn/**"}; }

}  // namespace tobrenn::config
