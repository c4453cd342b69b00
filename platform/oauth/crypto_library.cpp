#include "platform/oauth/crypto_library.h"

#include "platform/oauth/oauth_exception.h"

#include <QLibrary>

namespace veltora::oauth {

namespace {

template<typename Function>
void resolve(QLibrary &library, Function &target, const char *name, QStringList &missing)
{
    target = reinterpret_cast<Function>(library.resolve(name));
    if (!target)
        missing.append(QString::fromLatin1(name));
}

} // namespace

CryptoLibrary CryptoLibrary::open(QString *error)
{
    CryptoLibrary crypto;
    // The library stays loaded for the rest of the process.
    QLibrary library(QStringLiteral("crypto"), 3);
    if (!library.load()) {
        *error = library.errorString();
        return crypto;
    }
    QStringList missing;
    resolve(library, crypto.bioNewMemBuf, "BIO_new_mem_buf", missing);
    resolve(library, crypto.bioFree, "BIO_free", missing);
    resolve(library, crypto.pemReadBioPrivateKey, "PEM_read_bio_PrivateKey", missing);
    resolve(library, crypto.pkeyGetBaseId, "EVP_PKEY_get_base_id", missing);
    resolve(library, crypto.pkeyFree, "EVP_PKEY_free", missing);
    resolve(library, crypto.mdCtxNew, "EVP_MD_CTX_new", missing);
    resolve(library, crypto.mdCtxFree, "EVP_MD_CTX_free", missing);
    resolve(library, crypto.sha256, "EVP_sha256", missing);
    resolve(library, crypto.digestSignInit, "EVP_DigestSignInit", missing);
    resolve(library, crypto.digestSignUpdate, "EVP_DigestSignUpdate", missing);
    resolve(library, crypto.digestSignFinal, "EVP_DigestSignFinal", missing);
    if (!missing.isEmpty()) {
        *error = QStringLiteral("%1 lacks %2")
                     .arg(library.fileName(), missing.join(QStringLiteral(", ")));
    }
    return crypto;
}

const CryptoLibrary &CryptoLibrary::instance()
{
    static QString error;
    static const CryptoLibrary crypto = open(&error);
    if (!error.isEmpty())
        throw OAuthException(QStringLiteral("cannot open the crypto library: %1").arg(error));
    return crypto;
}

} // namespace veltora::oauth
