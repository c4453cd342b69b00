/*
 * Builds the signed JWT of the bearer grant. The header and the claims are serialised as ordered
 * JSON, each is base64url-encoded without padding, and the two are joined by a dot. That signing
 * input is signed with RSA over SHA-256 using the key's PEM private key. The encoded signature is
 * appended after a second dot, which gives header.claims.signature. The private key is parsed anew
 * on every call and released through the crypto library's free functions, which act as unique_ptr
 * deleters.
 */
#include "platform/oauth/jwt_bearer_assertion.h"

#include "platform/oauth/crypto_library.h"
#include "platform/oauth/oauth_exception.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace veltora::oauth {

namespace {

QByteArray base64Url(const QByteArray &data)
{
    // JWTs use the URL-safe alphabet without '=' padding, so one input byte gives two characters
    // rather than four ending in "==".
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// ordered_json keeps insertion order, so the header serialises as alg, typ, kid and the claims in
// the order create() lists them.
QByteArray toBytes(const nlohmann::ordered_json &object)
{
    return QByteArray::fromStdString(object.dump());
}

QByteArray signRs256(const QByteArray &pem, const QByteArray &input)
{
    const CryptoLibrary &crypto = CryptoLibrary::instance();
    std::unique_ptr<BIO, decltype(crypto.bioFree)> bio(crypto.bioNewMemBuf(pem.constData(),
                                                                           int(pem.size())),
                                                       crypto.bioFree);
    // A null passphrase callback with an empty passphrase: an encrypted key fails
    // instead of prompting on the terminal.
    std::unique_ptr<EVP_PKEY, decltype(crypto.pkeyFree)>
        pkey(bio ? crypto.pemReadBioPrivateKey(bio.get(), nullptr, nullptr, const_cast<char *>(""))
                 : nullptr,
             crypto.pkeyFree);
    // A key that parses but is not RSA is refused as well, because RS256 needs an RSA key.
    if (!pkey || crypto.pkeyGetBaseId(pkey.get()) != EVP_PKEY_RSA)
        throw OAuthException(QStringLiteral("the service-account private key is not an RSA key "
                                            "in PEM form"));

    std::unique_ptr<EVP_MD_CTX, decltype(crypto.mdCtxFree)> ctx(crypto.mdCtxNew(), crypto.mdCtxFree);
    size_t length = 0;
    // digestSignFinal runs twice: first with a null buffer to learn the largest signature length,
    // then to write the signature.
    if (!ctx || crypto.digestSignInit(ctx.get(), nullptr, crypto.sha256(), nullptr, pkey.get()) != 1
        || crypto.digestSignUpdate(ctx.get(), input.constData(), size_t(input.size())) != 1
        || crypto.digestSignFinal(ctx.get(), nullptr, &length) != 1)
        throw OAuthException(QStringLiteral("signing the token request failed"));
    QByteArray signature(qsizetype(length), Qt::Uninitialized);
    if (crypto.digestSignFinal(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()),
                               &length)
        != 1)
        throw OAuthException(QStringLiteral("signing the token request failed"));
    // The second call sets length to the bytes actually written, which may be fewer than the first
    // answer.
    signature.truncate(qsizetype(length));
    return signature;
}

} // namespace

QByteArray JwtBearerAssertion::create(const ServiceAccountKey &key, const QStringList &scopes,
                                      const QString &audience, const QDateTime &now)
{
    nlohmann::ordered_json header = {{"alg", "RS256"}, {"typ", "JWT"}};
    // Without a key id, kid is left out of the header rather than sent empty.
    if (!key.privateKeyId().isEmpty())
        header["kid"] = key.privateKeyId().toStdString();
    // iat and exp are whole seconds since the epoch, so with now at 1000 s, exp is 4600.
    const qint64 issuedAt = now.toSecsSinceEpoch();
    const nlohmann::ordered_json claims = {
        {"iss", key.clientEmail().toStdString()},
        {"scope", scopes.join(QLatin1Char(' ')).toStdString()},
        {"aud", audience.toStdString()},
        {"iat", issuedAt},
        {"exp", issuedAt + kLifetimeSeconds},
    };
    const QByteArray signingInput = base64Url(toBytes(header)) + '.' + base64Url(toBytes(claims));
    return signingInput + '.' + base64Url(signRs256(key.privateKeyPem(), signingInput));
}

} // namespace veltora::oauth
