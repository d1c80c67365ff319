#pragma once

#include <QByteArrayView>
#include <QString>

namespace tobrenn {

// Minisign signatures: Ed25519 over the bytes themselves (legacy, algorithm "Ed") or over their
// BLAKE2b-512 hash (prehashed, "ED"), plus a global signature over the trusted comment.
//
// `publicKey` is the configured form: base64 of the whole two-line .pub file. `signature` is
// base64 of the whole .minisig file, as update manifests carry it. Anything short of a good
// signature by that key throws UpdateError "The signature verification failed", with the reason
// as its detail.
void verifyMinisign(QByteArrayView data, const QString &signature, const QString &publicKey);
void verifyMinisignFile(const QString &path, const QString &signature, const QString &publicKey);

}  // namespace tobrenn
