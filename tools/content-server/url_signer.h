#pragma once

#include <QByteArray>
#include <QString>

namespace tobrenn::contentserver {

// Signs file addresses for a limited time with a key made fresh for each signer, so an address
// is only good for the server that gave it out.
class UrlSigner final {
public:
    static constexpr qint64 kLifetimeSeconds = 3600;

    struct Signature {
        qint64 expires;  // unix seconds
        QString hex;     // HMAC-SHA256 of the path and the expiry
    };

    UrlSigner();

    Signature sign(const QString &path, qint64 now) const;
    // False for a malformed, tampered or expired signature.
    bool verify(const QString &path, const QString &expires, const QString &signatureHex, qint64 now) const;

private:
    QByteArray mac(const QString &path, qint64 expires) const;

    QByteArray m_key;
};

}  // namespace tobrenn::contentserver
