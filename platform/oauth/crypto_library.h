#pragma once

#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace veltora::oauth {

/// The OpenSSL crypto library, opened on the first token request signed: it stays out of
/// the program's start. Raises OAuthException when it cannot be opened.
class CryptoLibrary
{
public:
    /// The library, opened once; thread-safe.
    static const CryptoLibrary &instance();

    BIO *(*bioNewMemBuf)(const void *buffer, int length) = nullptr;
    int (*bioFree)(BIO *bio) = nullptr;
    EVP_PKEY *(*pemReadBioPrivateKey)(BIO *bio, EVP_PKEY **key, pem_password_cb *callback,
                                      void *passphrase)
        = nullptr;
    int (*pkeyGetBaseId)(const EVP_PKEY *key) = nullptr;
    void (*pkeyFree)(EVP_PKEY *key) = nullptr;
    EVP_MD_CTX *(*mdCtxNew)() = nullptr;
    void (*mdCtxFree)(EVP_MD_CTX *context) = nullptr;
    const EVP_MD *(*sha256)() = nullptr;
    int (*digestSignInit)(EVP_MD_CTX *context, EVP_PKEY_CTX **keyContext, const EVP_MD *type,
                          ENGINE *engine, EVP_PKEY *key)
        = nullptr;
    int (*digestSignUpdate)(EVP_MD_CTX *context, const void *data, size_t length) = nullptr;
    int (*digestSignFinal)(EVP_MD_CTX *context, unsigned char *signature, size_t *length) = nullptr;

private:
    CryptoLibrary() = default;
    /// Opens the library and finds its functions; sets `error` when it cannot.
    static CryptoLibrary open(QString *error);
};

} // namespace veltora::oauth
