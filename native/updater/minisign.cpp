/*
 * Checks data against a minisign signature; a normal return means it holds, and each failure is
 * thrown. The key and signature texts are unwrapped from base64, split into lines and cut at fixed
 * offsets. Key ids are compared first, then the signature over the data is checked, then the
 * global one over the trusted comment. The file form maps the package and sends it through the
 * same check.
 */
#include "minisign.h"

#include "update_error.h"

#include <QFile>
#include <QList>

#include <sodium.h>

#include <algorithm>

namespace tobrenn {
namespace {

constexpr qsizetype kKeyIdBytes = 8;
constexpr qsizetype kAlgorithmBytes = 2;
// Two bytes open both the key line and the signature line. A public key must carry `Ed`, whichever
// kind of signature it checks; in a signature the case of the second letter decides whether the
// data is hashed first.
const QByteArray kLegacyAlgorithm = QByteArrayLiteral("Ed");
const QByteArray kPrehashedAlgorithm = QByteArrayLiteral("ED");
const QByteArray kUntrustedPrefix = QByteArrayLiteral("untrusted comment:");
// Ends in a space, unlike the prefix above, because the signed comment starts right after it.
const QByteArray kTrustedPrefix = QByteArrayLiteral("trusted comment: ");

[[noreturn]] void fail(const QString &detail) {
    throw UpdateError(QStringLiteral("The signature verification failed"), detail);
}

QByteArray decodeBase64(QByteArrayView text, const QString &what) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    // With the abort option a character outside the alphabet is an error; the default decoding
    // would skip it and carry on.
    if (!decoded)
        fail(QStringLiteral("%1 is not base64").arg(what));
    return *decoded;
}

// The lines of a minisign file, without line ends or trailing blank lines.
QList<QByteArray> lines(const QByteArray &text) {
    QList<QByteArray> result = text.split('\n');
    for (QByteArray &line : result)
        if (line.endsWith('\r'))
            line.chop(1);
    // Blank lines inside the text stay and count, so they make the callers' line count fail.
    while (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Minisign prints key ids as the little-endian number they are stored as.
QString keyIdText(const QByteArray &keyId) {
    // Stored bytes 01 02 03 04 05 06 07 08 print as 0807060504030201.
    QByteArray reversed = keyId;
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex().toUpper());
}

struct PublicKey {
    QByteArray keyId;
    QByteArray key;
};

PublicKey parsePublicKey(const QString &configured) {
    const QList<QByteArray> file =
        lines(decodeBase64(configured.toLatin1(), QStringLiteral("the public key")));
    if (file.size() != 2 || !file[0].startsWith(kUntrustedPrefix))
        fail(QStringLiteral("the public key is not a two-line minisign public key"));
    const QByteArray raw = decodeBase64(file[1], QStringLiteral("the public key line"));
    // 2 + 8 + 32 = 42 bytes: algorithm, key id, key. The exact length matters later, because
    // libsodium gets the key as a bare pointer.
    if (raw.size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES ||
        !raw.startsWith(kLegacyAlgorithm))
        fail(QStringLiteral("the public key is not an Ed25519 minisign key"));
    return {raw.mid(kAlgorithmBytes, kKeyIdBytes), raw.mid(kAlgorithmBytes + kKeyIdBytes)};
}

struct Signature {
    QByteArray algorithm;
    QByteArray keyId;
    QByteArray signature;
    QByteArray trustedComment;
    QByteArray globalSignature;
};

Signature parseSignature(const QString &encoded) {
    const QList<QByteArray> file = lines(decodeBase64(encoded.toLatin1(), QStringLiteral("the signature")));
    if (file.size() != 4 || !file[0].startsWith(kUntrustedPrefix) || !file[2].startsWith(kTrustedPrefix))
        fail(QStringLiteral("the signature is not a four-line minisign signature"));
    const QByteArray raw = decodeBase64(file[1], QStringLiteral("the signature line"));
    // 2 + 8 + 64 = 74 bytes, checked before the cuts at offsets 2 and 10.
    if (raw.size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES)
        fail(QStringLiteral("the signature line has the wrong length"));
    Signature signature{raw.first(kAlgorithmBytes), raw.mid(kAlgorithmBytes, kKeyIdBytes),
                        raw.mid(kAlgorithmBytes + kKeyIdBytes), file[2].mid(kTrustedPrefix.size()),
                        decodeBase64(file[3], QStringLiteral("the global signature"))};
    if (signature.algorithm != kLegacyAlgorithm && signature.algorithm != kPrehashedAlgorithm)
        fail(QStringLiteral("the signature algorithm is unknown"));
    // This value has a line of its own, so the length check above does not cover it.
    if (signature.globalSignature.size() != crypto_sign_BYTES)
        fail(QStringLiteral("the global signature has the wrong length"));
    return signature;
}

// libsodium takes no length for the signature or the key and reads 64 and 32 bytes; the parsers
// must have checked both sizes before. Zero from libsodium means the signature holds.
bool signatureHolds(const QByteArray &signature, QByteArrayView message, const QByteArray &key) {
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.data()),
                                       static_cast<unsigned long long>(message.size()),
                                       reinterpret_cast<const unsigned char *>(key.constData())) == 0;
}

// 64 bytes of output and no key make this plain BLAKE2b-512.
QByteArray blake2b512(QByteArrayView data) {
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), static_cast<size_t>(hash.size()),
                       reinterpret_cast<const unsigned char *>(data.data()),
                       static_cast<unsigned long long>(data.size()), nullptr, 0);
    return hash;
}

}  // namespace

void verifyMinisign(QByteArrayView data, const QString &signatureText, const QString &publicKeyText) {
    // libsodium answers 1 when it is already started, so only a negative value is a failure and
    // repeated calls are fine.
    if (sodium_init() < 0)
        fail(QStringLiteral("the cryptography library could not start"));
    const PublicKey key = parsePublicKey(publicKeyText);
    const Signature signature = parseSignature(signatureText);
    // A matching id proves nothing; this test only names the wrong key before a signature check
    // that would fail without saying why.
    if (signature.keyId != key.keyId)
        fail(QStringLiteral("the signature was made with key %1, not with the updater's key %2")
                 .arg(keyIdText(signature.keyId), keyIdText(key.keyId)));

    const bool prehashed = signature.algorithm == kPrehashedAlgorithm;
    // Kept in a variable, because the view passed below only borrows its bytes.
    const QByteArray hash = prehashed ? blake2b512(data) : QByteArray();
    if (!signatureHolds(signature.signature, prehashed ? QByteArrayView(hash) : data, key.key))
        fail(QStringLiteral("the signature does not match the package"));
    // The signed message is the 64 signature bytes followed by the comment without its prefix,
    // which ties the comment to this one signature.
    if (!signatureHolds(signature.globalSignature, signature.signature + signature.trustedComment, key.key))
        fail(QStringLiteral("the trusted comment does not match its signature"));
}

void verifyMinisignFile(const QString &path, const QString &signature, const QString &publicKey) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("the package cannot be read: %1").arg(file.errorString()));
    // Mapped, not read: a package may be large and is only looked at once.
    if (file.size() == 0)
        return verifyMinisign({}, signature, publicKey);
    // An empty range cannot be mapped, hence the branch above. The mapping lasts until `file` is
    // destroyed, which is after the check.
    const uchar *bytes = file.map(0, file.size());
    if (!bytes)
        fail(QStringLiteral("the package cannot be read: %1").arg(file.errorString()));
    verifyMinisign(QByteArrayView(bytes, file.size()), signature, publicKey);
}

}  // namespace tobrenn
