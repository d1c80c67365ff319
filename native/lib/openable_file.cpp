/*
 * Judges a file by its file system facts, then its extension, then its content; the first check
 * that fails throws with its reason, and returning means that all passed. Extension and content
 * are both examined because a renamed script can slip past the first.
 */
#include "openable_file.h"

#include "shell/command.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace tobrenn {
namespace {

// Extensions that a desktop's opener runs rather than shows.
const QStringList kLauncherExtensions = {
    "desktop", "appimage", "sh",  "run", "jar", "exe", "com", "bat", "cmd", "msi", "msp", "scr", "pif",
    "lnk",     "url",      "cpl", "msc", "hta", "js",  "jse", "vbs", "vbe", "wsf", "wsh", "ps1", "reg",
};

// Content types that name the same, for a name whose extension says nothing.
const QStringList kLauncherTypes = {
    "application/x-desktop",           "application/x-executable",
    "application/x-sharedlib",         "application/x-shellscript",
    "application/x-ms-dos-executable", "application/x-msi",
    "application/x-java-archive",      "application/vnd.microsoft.portable-executable",
};

// Never returns, so the checks below need no return after calling it.
[[noreturn]] void refuse(const QString &path, const QString &reason) {
    throw CommandError(QStringLiteral("refusing to open %1: %2").arg(path, reason));
}

}  // namespace

void ensureOpenableFile(const QString &path) {
    // QFileInfo follows symbolic links: a link is judged by its target, and a dangling one counts
    // as missing.
    const QFileInfo info(path);
    if (!info.exists())
        refuse(path, QStringLiteral("no such file"));
    if (!info.isFile())
        refuse(path, QStringLiteral("not a regular file"));
    constexpr auto kExecutable =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Any single execute bit is enough: mode 0755 is refused, 0644 goes on to the next check.
    if (info.permissions() & kExecutable)
        refuse(path, QStringLiteral("it is executable"));
    // suffix() is the text after the last dot, so "notes.pdf.SH" gives "SH" and is refused.
    if (kLauncherExtensions.contains(info.suffix(), Qt::CaseInsensitive))
        refuse(path, QStringLiteral("a .%1 file runs a program").arg(info.suffix()));
    // inherits() holds for the listed type itself and for types derived from it.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (std::ranges::any_of(kLauncherTypes, [&](const QString &launcher) { return type.inherits(launcher); }))
        refuse(path, QStringLiteral("its content (%1) runs a program").arg(type.name()));
}

}  // namespace tobrenn
