#pragma once

// Helpers shared by the updater tests: key pairs and signatures made by the real minisign tool,
// tar.gz packages written entry by entry and a loopback HTTP server.

#include "support/command_call.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <thread>

namespace tobrenn::test {

inline QByteArray readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

inline void writeAll(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// A throwaway key pair made by `minisign -G -W` (no password) in its own temporary folder.
class MinisignKeyPair final {
public:
    MinisignKeyPair() { run({"-G", "-W", "-p", pubPath(), "-s", secPath()}); }

    // The configured form: base64 of the whole two-line .pub file.
    QString publicKey() const { return QString::fromLatin1(readAll(pubPath()).toBase64()); }

    // Signs the file; the answer is the manifest form, base64 of the whole .minisig file.
    QString sign(const QString &file, bool legacy = false, const QString &trustedComment = {}) const {
        const QString signature = m_folder.filePath(QStringLiteral("package.minisig"));
        QStringList arguments{"-S", "-s", secPath(), "-m", file, "-x", signature};
        if (legacy)
            arguments << "-l";
        if (!trustedComment.isEmpty())
            arguments << "-t" << trustedComment;
        run(arguments);
        return QString::fromLatin1(readAll(signature).toBase64());
    }

private:
    QString pubPath() const { return m_folder.filePath(QStringLiteral("key.pub")); }
    QString secPath() const { return m_folder.filePath(QStringLiteral("key.sec")); }

    static void run(const QStringList &arguments) {
        QProcess minisign;
        minisign.start(QStringLiteral("minisign"), arguments);
        minisign.closeWriteChannel();
        if (!minisign.waitForFinished(60'000) || minisign.exitStatus() != QProcess::NormalExit ||
            minisign.exitCode() != 0)
            throw std::runtime_error("minisign " + arguments.join(' ').toStdString() +
                                     " failed: " + minisign.readAllStandardError().toStdString() +
                                     minisign.errorString().toStdString());
    }

    QTemporaryDir m_folder;
};

// One entry of a test package.
struct TarEntry {
    QString name;
    mode_t type = AE_IFREG;
    int permissions = 0644;
    QByteArray content;  // of a file
    QString link;        // target of a symbolic link
    QString hardlink;    // target of a hard link

    static TarEntry file(const QString &name, const QByteArray &content, int permissions = 0644) {
        return {name, AE_IFREG, permissions, content, {}, {}};
    }
    static TarEntry folder(const QString &name) { return {name, AE_IFDIR, 0755, {}, {}, {}}; }
    static TarEntry symlink(const QString &name, const QString &target) {
        return {name, AE_IFLNK, 0777, {}, target, {}};
    }
    static TarEntry hardlinkTo(const QString &name, const QString &target) {
        return {name, AE_IFREG, 0644, {}, {}, target};
    }
    static TarEntry special(const QString &name, mode_t type) { return {name, type, 0644, {}, {}, {}}; }
};

inline void writeTarGz(const QString &path, const QList<TarEntry> &entries) {
    archive *writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    archive_write_open_filename(writer, QFile::encodeName(path).constData());
    for (const TarEntry &item : entries) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.name.toUtf8().constData());
        archive_entry_set_filetype(entry, item.type);
        archive_entry_set_perm(entry, item.permissions);
        if (!item.link.isEmpty())
            archive_entry_set_symlink(entry, item.link.toUtf8().constData());
        if (!item.hardlink.isEmpty())
            archive_entry_set_hardlink(entry, item.hardlink.toUtf8().constData());
        archive_entry_set_size(entry, item.type == AE_IFREG ? item.content.size() : 0);
        archive_write_header(writer, entry);
        if (item.type == AE_IFREG && !item.content.isEmpty())
            archive_write_data(writer, item.content.constData(), size_t(item.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

// Serves the routes it was given on 127.0.0.1, on its own thread.
class LoopbackServer final {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server &)> &routes) {
        routes(m_server);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() {
        m_server.stop();
        m_thread.join();
    }

    QString url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace tobrenn::test
