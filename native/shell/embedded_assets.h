#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <span>

namespace tobrenn {

struct EmbeddedAsset {
    const char *path;  // "/index.html"
    const char *mimeType;
    const unsigned char *brotliData;
    std::size_t brotliSize;
    std::size_t size;
};

// The built page, generated at build time.
std::span<const EmbeddedAsset> embeddedAssets();

// The asset that answers a request path: the file itself, or index.html for a path without a
// file extension, so that history routes such as "/sermons" load the page.
const EmbeddedAsset *findAsset(std::span<const EmbeddedAsset> assets, const QString &requestPath);

// The asset's bytes, or an empty array if its data is corrupt.
QByteArray decompress(const EmbeddedAsset &asset);

}  // namespace tobrenn
