#include "media_files.h"

#include <httplib.h>

namespace tobrenn::contentserver {

using samplemedia::MediaItem;
using samplemedia::MediaKind;

bool MediaFiles::answer(const QString &relativePath, const httplib::Request &request,
                        httplib::Response &response) {
    const std::optional<MediaItem> item = samplemedia::parseRelativePath(relativePath);
    if (!item)
        return false;
    const std::string type = samplemedia::contentType(*item).toStdString();
    const Pace pace = m_paces.of(relativePath);
    if (item->kind == MediaKind::LongRecording) {
        auto recording = std::make_shared<const samplemedia::LongRecording>(item->mebibytes);
        streamPieces(
            request, response, recording->size(), type, pace,
            [recording](quint64 offset, quint64 maxLength) { return recording->piece(offset, maxLength); });
        return true;
    }
    const std::shared_ptr<const QByteArray> file = m_cache.file(*item);
    streamPieces(request, response, quint64(file->size()), type, pace,
                 [file](quint64 offset, quint64 maxLength) {
                     return QByteArrayView(*file)
                         .sliced(qsizetype(offset))
                         .first(qsizetype(std::min<quint64>(maxLength, quint64(file->size()) - offset)));
                 });
    return true;
}

bool MediaFiles::setPace(const QString &relativePath, const Pace &pace) {
    if (!samplemedia::parseRelativePath(relativePath))
        return false;
    if (pace.delay.count() == 0 && !pace.cutAfter)
        m_paces.restore(relativePath);
    else
        m_paces.set(relativePath, pace);
    return true;
}

}  // namespace tobrenn::contentserver
