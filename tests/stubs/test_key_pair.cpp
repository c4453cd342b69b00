/*
 * Generates a 2048-bit RSA key with OpenSSL on construction. It also derives a second key object
 * that holds only the public half, by writing the public key to an in-memory PEM and reading it
 * back. privateKeyPem() serialises the private key, and serviceAccountJson() wraps that PEM, with
 * a fixed key id and client id, in a JSON key object. verifyJwt() checks an RS256 signature
 * against the public half only.
 */
#include "tests/stubs/test_key_pair.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace veltora::test {

TestKeyPair::TestKeyPair()
    : m_key(EVP_RSA_gen(2048), &EVP_PKEY_free)
    , m_publicKey(nullptr, &EVP_PKEY_free)
{
    BIO *bio = BIO_new(BIO_s_mem());
    // The PUBKEY round trip through the memory BIO drops the private part, so m_publicKey cannot
    // sign.
    PEM_write_bio_PUBKEY(bio, m_key.get());
    m_publicKey.reset(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
    BIO_free(bio);
}

TestKeyPair::~TestKeyPair() = default;

QByteArray TestKeyPair::privateKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase are given, so the PEM is written unencrypted.
    PEM_write_bio_PrivateKey(bio, m_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    // The pointer aims into the BIO's own buffer. The bytes are therefore copied into the
    // QByteArray before BIO_free releases that buffer.
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, length);
    BIO_free(bio);
    return pem;
}

QByteArray TestKeyPair::serviceAccountJson(const QString &projectId, const QString &clientEmail,
                                           const QString &tokenUri) const
{
    QJsonObject key{
        {QStringLiteral("type"), QStringLiteral("service_account")},
        {QStringLiteral("project_id"), projectId},
        {QStringLiteral("private_key_id"), QString::fromLatin1(kKeyId)},
        {QStringLiteral("private_key"), QString::fromLatin1(privateKeyPem())},
        {QStringLiteral("client_email"), clientEmail},
        {QStringLiteral("client_id"), QStringLiteral("100000000000000000001")},
        {QStringLiteral("token_uri"), tokenUri},
    };
    // toJson() without an argument writes the indented format.
    return QJsonDocument(key).toJson();
}

bool TestKeyPair::verifyJwt(const QByteArray &jwt, QByteArray *header, QByteArray *claims) const
{
    // A compact JWT is header.claims.signature. Any other number of dot-separated parts fails at
    // once.
    const QList<QByteArray> parts = jwt.split('.');
    if (parts.size() != 3)
        return false;
    // Each part is base64url without trailing padding, which is how JWT parts are written.
    const auto decode = [](const QByteArray &part) {
        return QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding
                                                | QByteArray::OmitTrailingEquals);
    };
    // The signed input is the first two parts exactly as received, still encoded and joined by a
    // dot, not their decoded bytes.
    const QByteArray input = parts[0] + '.' + parts[1];
    const QByteArray signature = decode(parts[2]);

    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // SHA-256 with the RSA public key makes RS256. Both the init call and the verify call must
    // return exactly 1.
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, m_publicKey.get())
                        == 1
                    && EVP_DigestVerify(ctx,
                                        reinterpret_cast<const unsigned char *>(signature.data()),
                                        size_t(signature.size()),
                                        reinterpret_cast<const unsigned char *>(input.data()),
                                        size_t(input.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    // Header and claims are decoded only after the signature checks out. A failed check leaves the
    // caller's outputs untouched.
    if (!ok)
        return false;
    *header = decode(parts[0]);
    *claims = decode(parts[1]);
    return true;
}

} // namespace veltora::test
