/*
 * Signs a package and checks that minisign verification accepts that signature and refuses altered
 * data, foreign keys, changed comments and malformed input. Each test runs twice, once with legacy
 * and once with prehashed signatures. The two key pairs are shared by the suite, while SetUp()
 * signs the package anew for each test. Several tests take the signature apart into lines, change
 * one part, put it together again and look at the detail that verificationFailure() returns.
 */
#include "support/updater_fixture.h"
#include "updater/minisign.h"
#include "updater/update_error.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

using test::MinisignKeyPair;

// The .minisig text behind a manifest's signature, and back.
QList<QByteArray> signatureLines(const QString &signature) {
    // Index 1 is the signature line and index 2 the trusted comment. A final newline leaves an
    // empty last piece, which join() turns back into that newline.
    return QByteArray::fromBase64(signature.toLatin1()).split('\n');
}
QString signatureFrom(const QList<QByteArray> &lines) {
    return QString::fromLatin1(lines.join('\n').toBase64());
}

// The detail of the failure, or empty when the signature held.
QString verificationFailure(QByteArrayView data, const QString &signature, const QString &key) {
    try {
        verifyMinisign(data, signature, key);
        return {};
    } catch (const UpdateError &error) {
        // The message is the same for each refusal, so the detail is what tells the tests which
        // check failed. An exception of another type passes through and fails the test.
        EXPECT_EQ(error.message(), QStringLiteral("The signature verification failed"));
        EXPECT_FALSE(error.detail().isEmpty());
        return error.detail();
    }
}

class UpdaterMinisign : public testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        signer = new MinisignKeyPair;
        stranger = new MinisignKeyPair;
    }
    static void TearDownTestSuite() {
        delete signer;
        delete stranger;
    }

    void SetUp() override {
        test::writeAll(m_folder.filePath(QStringLiteral("package.tar.gz")), package);
        signature = signer->sign(m_folder.filePath(QStringLiteral("package.tar.gz")), legacy(),
                                 QStringLiteral("timestamp:1700000000\tfile:package.tar.gz"));
    }

    bool legacy() const { return GetParam(); }

    static inline MinisignKeyPair *signer = nullptr;
    static inline MinisignKeyPair *stranger = nullptr;
    // The length 22 is given because the text holds a zero byte: without it the array would end
    // after the 10 characters before that byte. Repeated, it makes 22,000 bytes.
    const QByteArray package = QByteArray("a package \0 with bytes", 22).repeated(1000);
    QString signature;

private:
    QTemporaryDir m_folder;
};

TEST_P(UpdaterMinisign, acceptsTheSignersSignatureOnly) {
    // Legacy signatures sign the bytes ("Ed"), prehashed ones their BLAKE2b-512 hash ("ED").
    EXPECT_EQ(QByteArray::fromBase64(signatureLines(signature)[1]).left(2),
              legacy() ? QByteArray("Ed") : QByteArray("ED"));
    EXPECT_EQ(verificationFailure(package, signature, signer->publicKey()), QString());

    QByteArray tampered = package;
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] ^ 0x01;
    EXPECT_EQ(verificationFailure(tampered, signature, signer->publicKey()),
              QStringLiteral("the signature does not match the package"));
    EXPECT_EQ(verificationFailure(package.chopped(1), signature, signer->publicKey()),
              QStringLiteral("the signature does not match the package"));

    // Here the key ids already disagree, which gives another detail than a signature that does not
    // fit.
    EXPECT_TRUE(verificationFailure(package, signature, stranger->publicKey())
                    .startsWith(QStringLiteral("the signature was made with key ")));
}

TEST_P(UpdaterMinisign, refusesASignatureClaimingAnotherKeysId) {
    // The stranger's key id put on the signer's signature: the ids agree, the signature does not.
    const QByteArray strangerKeyLine =
        QByteArray::fromBase64(QByteArray::fromBase64(stranger->publicKey().toLatin1()).split('\n')[1]);
    QList<QByteArray> lines = signatureLines(signature);
    QByteArray raw = QByteArray::fromBase64(lines[1]);
    // The decoded line holds 2 algorithm bytes, 8 key id bytes and then the signature. The key
    // line starts the same way, so bytes 2 to 9 can be copied across.
    raw.replace(2, 8, strangerKeyLine.mid(2, 8));
    lines[1] = raw.toBase64();
    EXPECT_EQ(verificationFailure(package, signatureFrom(lines), stranger->publicKey()),
              QStringLiteral("the signature does not match the package"));
}

TEST_P(UpdaterMinisign, refusesAnAlteredTrustedComment) {
    QList<QByteArray> lines = signatureLines(signature);
    ASSERT_TRUE(lines[2].startsWith("trusted comment: "));
    // Changes the comment but neither signature, so the package still verifies and the signature
    // over the comment is what has to refuse it.
    lines[2].replace("1700000000", "1900000000");
    EXPECT_EQ(verificationFailure(package, signatureFrom(lines), signer->publicKey()),
              QStringLiteral("the trusted comment does not match its signature"));
}

TEST_P(UpdaterMinisign, refusesMalformedSignaturesAndKeys) {
    QList<QByteArray> lines = signatureLines(signature);
    const QList<QByteArray> withoutTrustedComment{lines[0], lines[1]};
    QList<QByteArray> unknownAlgorithm = lines;
    QByteArray raw = QByteArray::fromBase64(lines[1]);
    raw[1] = 'x';
    unknownAlgorithm[1] = raw.toBase64();

    for (const QString &malformed :
         {QStringLiteral("not base64 at all!"), signatureFrom(withoutTrustedComment),
          signatureFrom(unknownAlgorithm), QString()})
        EXPECT_NE(verificationFailure(package, malformed, signer->publicKey()), QString())
            << malformed.toStdString();

    // The key must be the whole two-line file, not its key line alone.
    const QByteArray keyLine = QByteArray::fromBase64(signer->publicKey().toLatin1()).split('\n')[1];
    // keyLine is already base64; encoding it again gives the outer wrapping of a real key but with
    // one line inside. The next check passes it unwrapped.
    EXPECT_NE(verificationFailure(package, signature, QString::fromLatin1(keyLine.toBase64())), QString());
    EXPECT_NE(verificationFailure(package, signature, QString::fromLatin1(keyLine)), QString());
}

TEST_P(UpdaterMinisign, verifiesAFileOnDisk) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("downloaded"));
    test::writeAll(path, package);
    EXPECT_NO_THROW(verifyMinisignFile(path, signature, signer->publicKey()));
    test::writeAll(path, package + "!");
    EXPECT_THROW(verifyMinisignFile(path, signature, signer->publicKey()), UpdateError);
    // A file that cannot be opened has to be reported as UpdateError too.
    EXPECT_THROW(
        verifyMinisignFile(folder.filePath(QStringLiteral("missing")), signature, signer->publicKey()),
        UpdateError);
}

INSTANTIATE_TEST_SUITE_P(LegacyAndPrehashed, UpdaterMinisign, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "legacy" : "prehashed";
                         });

}  // namespace
}  // namespace tobrenn
