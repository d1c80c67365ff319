/*
 * Compresses two small texts with brotli at start-up, lays them out as a table of embedded assets,
 * and checks how a request path is matched against that table and how an entry is expanded again.
 * The table holds raw pointers into the compressed vectors, so these are defined before it and
 * must stay unchanged as long as it is used.
 */
#include "shell/embedded_assets.h"

#include <brotli/encode.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tobrenn {
namespace {

std::vector<unsigned char> brotli(const QByteArray &text) {
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    // Goes in as the room in the buffer and comes back as the bytes written, which is the length
    // the resize keeps.
    size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const uint8_t *>(text.constData()), &size, out.data());
    out.resize(size);
    return out;
}

const QByteArray kIndex = "<!doctype html><title>Prophet Tobrenn</title>";
const QByteArray kScript = "console.log('page');";
const auto kIndexData = brotli(kIndex);
const auto kScriptData = brotli(kScript);
const std::array kAssets = {
    EmbeddedAsset{"/index.html", "text/html", kIndexData.data(), kIndexData.size(), size_t(kIndex.size())},
    EmbeddedAsset{"/assets/main.js", "text/javascript", kScriptData.data(), kScriptData.size(),
                  size_t(kScript.size())},
};

TEST(EmbeddedAssets, findsFilesAndAnswersRoutesWithTheIndex) {
    // An unknown path with no extension is a page route and gets the index; one that names a file,
    // such as /missing.js, must not be answered with HTML.
    const struct {
        const char *request;
        const char *served;  // nullptr: not found
    } cases[] = {
        {"/index.html", "/index.html"},
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/assets/main.js", "/assets/main.js"},
        {"/sermons", "/index.html"},
        {"/hymns/12", "/index.html"},
        {"/missing.js", nullptr},
        {"/images/flag.jpg", nullptr},
    };
    for (const auto &c : cases) {
        const EmbeddedAsset *asset = findAsset(kAssets, QString::fromUtf8(c.request));
        if (!c.served) {
            EXPECT_EQ(asset, nullptr) << c.request;
            continue;
        }
        ASSERT_NE(asset, nullptr) << c.request;
        EXPECT_STREQ(asset->path, c.served) << c.request;
    }
}

TEST(EmbeddedAssets, decompressesToTheOriginalBytesAndRefusesCorruptData) {
    EXPECT_EQ(decompress(kAssets[1]), kScript);
    EmbeddedAsset truncated = kAssets[0];
    // Halves the length in the copy alone, so the stream stops before its end; that must give
    // nothing rather than part of the page.
    truncated.brotliSize /= 2;
    EXPECT_TRUE(decompress(truncated).isEmpty());
}

}  // namespace
}  // namespace tobrenn
