/*
 * Loads the system's OpenSSL crypto library at run time and resolves the functions for reading a
 * PEM private key and making SHA-256 digest signatures. instance() does this once per process.
 * After that it raises OAuthException on every call while the opening reported an error.
 */
#include "platform/oauth/crypto_library.h"

#include "platform/system_library/system_library.h"

#include "platform/oauth/oauth_exception.h"

namespace veltora::oauth {

CryptoLibrary CryptoLibrary::open(QString *error)
{
    CryptoLibrary crypto;
    systemlibrary::SystemLibrary library(QStringLiteral("crypto"), 3);
    library.resolve(crypto.bioNewMemBuf, "BIO_new_mem_buf");
    library.resolve(crypto.bioFree, "BIO_free");
    library.resolve(crypto.pemReadBioPrivateKey, "PEM_read_bio_PrivateKey");
    library.resolve(crypto.pkeyGetBaseId, "EVP_PKEY_get_base_id");
    library.resolve(crypto.pkeyFree, "EVP_PKEY_free");
    library.resolve(crypto.mdCtxNew, "EVP_MD_CTX_new");
    library.resolve(crypto.mdCtxFree, "EVP_MD_CTX_free");
    library.resolve(crypto.sha256, "EVP_sha256");
    library.resolve(crypto.digestSignInit, "EVP_DigestSignInit");
    library.resolve(crypto.digestSignUpdate, "EVP_DigestSignUpdate");
    library.resolve(crypto.digestSignFinal, "EVP_DigestSignFinal");
    *error = library.error();
    return crypto;
}

const CryptoLibrary &CryptoLibrary::instance()
{
    static QString error;
    // Function-local statics: open() runs once even when several threads reach this point first at
    // the same time.
    static const CryptoLibrary crypto = open(&error);
    if (!error.isEmpty())
        throw OAuthException(QStringLiteral("cannot open the crypto library: %1").arg(error));
    return crypto;
}

} // namespace veltora::oauth
