/*
 * Issues and checks expiring signatures over a path, using a random key held by the object. Both
 * sign and verify go through mac, so the two sides always authenticate the same message layout.
 * Nothing is stored per signature: verify recomputes the code from the path and expiry it
 * receives.
 */
#include "url_signer.h"

#include <sodium.h>

#include <stdexcept>

namespace tobrenn::contentserver {

UrlSigner::UrlSigner() : m_key(crypto_auth_hmacsha256_KEYBYTES, Qt::Uninitialized) {
    // sodium_init returns 1 when the library is already set up, so only a negative result is a
    // failure. It must run before the key is generated.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    crypto_auth_hmacsha256_keygen(reinterpret_cast<unsigned char *>(m_key.data()));
}

QByteArray UrlSigner::mac(const QString &path, qint64 expires) const {
    // The expiry is plain decimal and follows the last newline, so different path and expiry pairs
    // cannot yield the same message.
    const QByteArray message = path.toUtf8() + '\n' + QByteArray::number(expires);
    QByteArray out(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256(reinterpret_cast<unsigned char *>(out.data()),
                           reinterpret_cast<const unsigned char *>(message.constData()), message.size(),
                           reinterpret_cast<const unsigned char *>(m_key.constData()));
    return out;
}

UrlSigner::Signature UrlSigner::sign(const QString &path, qint64 now) const {
    const qint64 expires = now + kLifetimeSeconds;
    return {expires, QString::fromLatin1(mac(path, expires).toHex())};
}

bool UrlSigner::verify(const QString &path, const QString &expires, const QString &signatureHex,
                       qint64 now) const {
    bool isNumber = false;
    const qint64 expiry = expires.toLongLong(&isNumber);
    if (!isNumber || expiry < now)
        return false;
    // fromHex skips stray characters, so only a text that round-trips is a signature.
    const QByteArray given = QByteArray::fromHex(signatureHex.toLatin1());
    if (given.toHex() != signatureHex.toLatin1().toLower())
        return false;
    const QByteArray expected = mac(path, expiry);
    // The sizes must match first, because sodium_memcmp reads expected.size() bytes from both
    // buffers. Its running time does not depend on where they differ.
    return given.size() == expected.size() &&
           sodium_memcmp(given.constData(), expected.constData(), expected.size()) == 0;
}

}  // namespace tobrenn::contentserver
