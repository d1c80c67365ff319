/*
 * Serves generated sample media by relative path. Long recordings are produced piece by piece,
 * other items come whole from a cache, and both go through streamPieces() with the fault set for
 * their path.
 */
#include "media_files.h"

#include <QCryptographicHash>

#include <httplib.h>

namespace tobrenn::contentserver {

using samplemedia::MediaItem;
using samplemedia::MediaKind;

namespace {

// Every sample file is the same on every run, so its date is fixed and its content names it.
const std::string kMediaDate = "Thu, 01 Jan 2026 00:00:00 GMT";

// The first 32 of the 64 hex digits, in the quotes that an HTTP entity tag requires.
std::string contentTag(const QByteArray &file) {
    return '"' + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex().left(32).toStdString() +
           '"';
}

}  // namespace

bool MediaFiles::answer(const QString &relativePath, const httplib::Request &request,
                        httplib::Response &response) {
    const std::optional<MediaItem> item = samplemedia::parseRelativePath(relativePath);
    if (!item)
        return false;
    const std::string type = samplemedia::contentType(*item).toStdString();
    const Fault fault = m_faults.of(relativePath);
    if (item->kind == MediaKind::LongRecording) {
        // Shared with the callback, so the recording lives as long as something may still ask for
        // pieces.
        auto recording = std::make_shared<const samplemedia::LongRecording>(item->mebibytes);
        // Tagged by its size, since hashing would mean producing the whole recording first: 5
        // mebibytes gives "large-5".
        const ServedBody body{recording->size(), type, "\"large-" + std::to_string(item->mebibytes) + '"',
                              kMediaDate};
        streamPieces(request, response, body, fault, [recording](quint64 offset, quint64 maxLength) {
            return recording->piece(offset, maxLength);
        });
        return true;
    }
    const std::shared_ptr<const QByteArray> file = m_cache.file(*item);
    const ServedBody body{quint64(file->size()), type, contentTag(*file), kMediaDate};
    // The callback keeps the file alive. The last piece is cut to what is left: offset 8 of 10
    // bytes with maxLength 4 gives 2 bytes. The offset must not exceed the size.
    streamPieces(request, response, body, fault, [file](quint64 offset, quint64 maxLength) {
        return QByteArrayView(*file)
            .sliced(qsizetype(offset))
            .first(qsizetype(std::min<quint64>(maxLength, quint64(file->size()) - offset)));
    });
    return true;
}

bool MediaFiles::setFault(const QString &relativePath, const Fault &fault) {
    if (!samplemedia::parseRelativePath(relativePath))
        return false;
    // A normal fault removes the entry, which is how a DELETE request restores a file.
    if (fault.isNormal())
        m_faults.restore(relativePath);
    else
        m_faults.set(relativePath, fault);
    return true;
}

}  // namespace tobrenn::contentserver
