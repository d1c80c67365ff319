/*
 * Finds an embedded file for a request path and unpacks its Brotli data. The lookup is a plain
 * scan for an exact path, with the index page as fallback.
 */
#include "embedded_assets.h"

#include <brotli/decode.h>

#include <QFileInfo>

namespace tobrenn {

const EmbeddedAsset *findAsset(std::span<const EmbeddedAsset> assets, const QString &requestPath) {
    const auto lookup = [&](const QString &path) -> const EmbeddedAsset * {
        const QByteArray key = path.toUtf8();
        for (const EmbeddedAsset &asset : assets)
            if (key == asset.path)
                return &asset;
        return nullptr;
    };
    const QString path =
        requestPath.isEmpty() || requestPath == u"/" ? QStringLiteral("/index.html") : requestPath;
    if (const EmbeddedAsset *asset = lookup(path))
        return asset;
    // A path without a suffix, such as "/notes/12", is taken as a place within the page and gets
    // the index; a missing "/logo.png" stays not found.
    if (QFileInfo(path).suffix().isEmpty())
        return lookup(QStringLiteral("/index.html"));
    return nullptr;
}

QByteArray decompress(const EmbeddedAsset &asset) {
    QByteArray bytes(static_cast<qsizetype>(asset.size), Qt::Uninitialized);
    // Goes in as the room in the buffer and comes back as the bytes written.
    size_t size = asset.size;
    if (asset.size == 0)
        return bytes;
    const auto result = BrotliDecoderDecompress(asset.brotliSize, asset.brotliData, &size,
                                                reinterpret_cast<uint8_t *>(bytes.data()));
    // A shorter result would leave uninitialised bytes at the end, so it counts as failure too.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != asset.size)
        return {};
    return bytes;
}

}  // namespace tobrenn
