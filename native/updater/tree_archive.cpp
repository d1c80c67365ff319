/*
 * Streams a gzipped tar from a libarchive reader to a disk writer, one entry at a time. Each
 * entry's name, type and link target are checked and its paths moved under the destination before
 * its header is written, since the header is what creates the file. An error on either handle
 * becomes an exception, and the handles free themselves on the way out. Entries already written
 * stay when a later one is refused.
 */
#include "tree_archive.h"

#include "update_error.h"

#include <QDir>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace tobrenn {
namespace {

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using ArchiveWriter = std::unique_ptr<archive, decltype(&archive_write_free)>;

[[noreturn]] void fail(const QString &reason) {
    throw UpdateError(QStringLiteral("the update package could not be unpacked: %1").arg(reason));
}

// The error text belongs to the handle, so this needs the one whose call failed, reader or writer.
[[noreturn]] void failWith(archive *handle) {
    fail(QString::fromUtf8(archive_error_string(handle)));
}

// The name relative to the tree's root, "./" dropped; refused when it could leave the tree.
QString treeName(const char *raw) {
    const QString name = QString::fromUtf8(raw);
    if (name.startsWith(QLatin1Char('/')))
        fail(QStringLiteral("`%1` is an absolute path").arg(name));
    QStringList parts;
    // `./app//bin/x` becomes `app/bin/x`, and `./` becomes an empty name. A `..` is refused even
    // in `a/../b`, which would stay inside.
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            fail(QStringLiteral("`%1` leaves the tree").arg(name));
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

// A symbolic link may point anywhere inside the tree, relative to its own folder.
void checkLinkTarget(const QString &name, const char *rawTarget) {
    const QString target = QString::fromUtf8(rawTarget);
    // Worked out as text from the link's own folder: for `lib/a` the target `../share/b` gives
    // `share/b` and passes, while `../../etc` gives `../etc` and is refused.
    const QString resolved = QDir::cleanPath(QFileInfo(name).path() + QLatin1Char('/') + target);
    // An absolute target needs a test of its own, since `/etc` joined to the folder `lib` would
    // clean up to `lib/etc`.
    if (target.startsWith(QLatin1Char('/')) || resolved == QLatin1String("..") ||
        resolved.startsWith(QLatin1String("../")))
        fail(QStringLiteral("the link `%1` points outside the tree, to `%2`").arg(name, target));
}

// Rewrites the entry to land under `root`; false for the root folder itself.
bool placeEntry(archive_entry *entry, const QDir &root) {
    const QString name = treeName(archive_entry_pathname(entry));
    if (name.isEmpty())
        return false;
    const mode_t type = archive_entry_filetype(entry);
    // A hard link names its target from the root of the archive, so the target is cleaned and
    // moved under `root` just like a name; left relative, it would be looked up from the working
    // folder. A symbolic link keeps its text and is only checked.
    if (const char *hardlink = archive_entry_hardlink(entry)) {
        const QString target = treeName(hardlink);
        archive_entry_set_hardlink(entry, root.filePath(target).toUtf8().constData());
    } else if (type == AE_IFLNK) {
        checkLinkTarget(name, archive_entry_symlink(entry));
    } else if (type != AE_IFREG && type != AE_IFDIR) {
        fail(QStringLiteral("`%1` is not a file, folder or link").arg(name));
    }
    archive_entry_set_pathname(entry, root.filePath(name).toUtf8().constData());
    return true;
}

void copyData(archive *reader, archive *writer) {
    const void *block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return;
        // libarchive's codes grow more negative with severity, so this lets warnings through and
        // stops at failed or fatal.
        if (status < ARCHIVE_WARN)
            failWith(reader);
        // The block goes to its own offset, so the gaps of a sparse file need no data.
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
            failWith(writer);
    }
}

}  // namespace

void unpackTarGz(const QString &archivePath, const QString &destination) {
    const ArchiveReader reader(archive_read_new(), archive_read_free);
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) !=
        ARCHIVE_OK)
        failWith(reader.get());

    // The names were checked above; these make the disk writer refuse the same things again, and
    // writing through a link.
    const ArchiveWriter writer(archive_write_disk_new(), archive_write_free);
    // There is no flag here against absolute paths, because `placeEntry` has made each name
    // absolute.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    // Resolved, because the writer also refuses links among the folders above the tree.
    const QDir root(QFileInfo(destination).canonicalFilePath());
    archive_entry *entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status < ARCHIVE_WARN)
            failWith(reader.get());
        // The root folder exists already; its entry is dropped, along with the mode and time it
        // carries.
        if (!placeEntry(entry, root))
            continue;
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            failWith(writer.get());
        if (archive_entry_size(entry) > 0)
            copyData(reader.get(), writer.get());
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            failWith(writer.get());
    }
    // libarchive puts off folder times and modes until the close, so errors in them show only now.
    // Leaving the close to the handle's release would lose the result; here even a warning fails.
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        failWith(writer.get());
}

}  // namespace tobrenn
