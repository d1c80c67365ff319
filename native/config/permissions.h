#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tobrenn::config {

struct Grant {
    QString facility;
    QStringList commands;
};

// Facility commands the main window may call: exactly those the page calls, so a script that
// slips into the page gets no more. A command gets its grant when the page starts using it (a
// test holds the grants to the command names in the page's sources). Host commands are always
// callable; nothing of the opener facility is granted.
inline QList<Grant> mainWindowGrants() {
    return {
        {QStringLiteral("event"), {"listen", "unlisten"}},
        {QStringLiteral("path"), {"resolve_directory"}},
        {QStringLiteral("fs"), {"exists", "mkdir", "read_dir", "remove"}},
        {QStringLiteral("sql"),
         {"load", "select", "stream_open", "search_verses_open", "search_verses_rows", "stream_next",
          "stream_close"}},
        {QStringLiteral("shell"), {"open"}},
        {QStringLiteral("updater"), {"check", "download_and_install"}},
        {QStringLiteral("process"), {"restart"}},
        {QStringLiteral("app"), {"name"}},
    };
}

// Where each kind of path from the page may lead: "*" stays within one folder, "**" goes any depth.
// Only the folders the interface uses: never the whole home or music folder, where a page that
// shows outside content could reach ~/.ssh or ~/.bashrc.

// Databases (sql|load, fetch_blob): the application-data folder.
inline QStringList databaseScope() {
    return {"$APPDATA/**"};
}

// download_audio's targets: the Downloads folder.
inline QStringList downloadScope() {
    return {"$DOWNLOAD/**"};
}

// The folder of the Downloads folder where the interface keeps its recordings and documents.
inline constexpr char kMediaFolder[] = "Alvectobrenn";

// The media tree: what open_file hands to the system's opener, what render_pdf writes and what the
// media address serves. Never the rest of the Downloads folder, the reader's own files.
inline QStringList mediaScope() {
    return {QStringLiteral("$DOWNLOAD/%1/**").arg(QLatin1String(kMediaFolder))};
}

// fs commands: the application-data folder and the Downloads folder.
inline QStringList fileSystemScope() {
    return databaseScope() + downloadScope();
}

}  // namespace tobrenn::config
