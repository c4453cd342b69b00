#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace veltora::test {

/// An RSA key pair made when the test runs (no private key is kept in the sources),
/// with a service-account key file around it and the check of an RS256 JWT.
class TestKeyPair
{
public:
    TestKeyPair();
    ~TestKeyPair();

    QByteArray privateKeyPem() const; ///< PKCS#8
    /// A key in the service-account JSON key format.
    QByteArray serviceAccountJson(const QString &projectId, const QString &clientEmail,
                                  const QString &tokenUri) const;

    /// Checks the signature of a compact JWT with the public half and answers its
    /// decoded header and claims; false when anything is off.
    bool verifyJwt(const QByteArray &jwt, QByteArray *header, QByteArray *claims) const;

    static constexpr const char *kKeyId = "0123456789abcdef0123456789abcdef01234567";

private:
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY *)> m_key;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY *)> m_publicKey; ///< the public half alone
};

} // namespace veltora::test
