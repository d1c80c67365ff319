/*
 * Exercises signing and verification with a fixed clock value passed in, so expiry is tested
 * without waiting. One test accepts a fresh signature up to its last second; the other alters a
 * valid path, expiry and signature in turn and expects a refusal each time.
 */
#include "url_signer.h"

#include <gtest/gtest.h>

namespace tobrenn::contentserver {
namespace {

constexpr qint64 kSignedAt = 1'700'000'000;
const QString kPath = QStringLiteral("fr/zefira_fr.db");

TEST(UrlSigner, acceptsItsOwnSignatureUntilItExpires) {
    const UrlSigner signer;
    const UrlSigner::Signature signature = signer.sign(kPath, kSignedAt);
    const QString expires = QString::number(signature.expires);
    EXPECT_EQ(signature.expires, kSignedAt + UrlSigner::kLifetimeSeconds);

    EXPECT_TRUE(signer.verify(kPath, expires, signature.hex, kSignedAt));
    // The expiry second itself still counts: signed at 1700000000, the address holds through
    // 1700003600 and fails at 1700003601. Upper-case hex is accepted too.
    EXPECT_TRUE(signer.verify(kPath, expires, signature.hex.toUpper(), signature.expires));
    EXPECT_FALSE(signer.verify(kPath, expires, signature.hex, signature.expires + 1)) << "expired";
}

TEST(UrlSigner, refusesAnythingItDidNotSign) {
    const UrlSigner signer;
    const UrlSigner::Signature signature = signer.sign(kPath, kSignedAt);
    const QString expires = QString::number(signature.expires);
    // Each row spoils one argument and keeps the other two valid. The truncated and empty texts
    // are well-formed hex, so only the length comparison in verify turns them down.
    const struct {
        const char *name;
        QString path, expires, hex;
    } cases[] = {
        {"other path", "common/common.db", expires, signature.hex},
        {"other expiry", kPath, QString::number(signature.expires + 60), signature.hex},
        {"expiry not a number", kPath, expires + "x", signature.hex},
        {"no expiry", kPath, "", signature.hex},
        {"truncated", kPath, expires, signature.hex.chopped(2)},
        {"stray characters", kPath, expires, signature.hex.left(10) + "zz" + signature.hex.mid(10)},
        {"empty", kPath, expires, ""},
        {"another signer's", kPath, expires, UrlSigner().sign(kPath, kSignedAt).hex},
    };
    for (const auto &test : cases)
        EXPECT_FALSE(signer.verify(test.path, test.expires, test.hex, kSignedAt)) << test.name;
}

}  // namespace
}  // namespace tobrenn::contentserver
