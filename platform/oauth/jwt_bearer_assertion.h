#pragma once

#include "platform/oauth/service_account_key.h"

#include <QDateTime>
#include <QStringList>

namespace veltora::oauth {

/// The signed JWT of the OAuth 2.0 JWT bearer grant (RS256), valid for one hour.
class JwtBearerAssertion
{
public:
    static constexpr int kLifetimeSeconds = 3600;

    /// Claims: iss = client e-mail, scope = the scopes joined by blanks, aud = `audience`,
    /// iat = `now`, exp = iat + one hour; header: alg RS256, typ JWT, kid = key id.
    /// Raises OAuthException when the private key cannot be read or used.
    static QByteArray create(const ServiceAccountKey &key, const QStringList &scopes,
                             const QString &audience, const QDateTime &now);
};

} // namespace veltora::oauth
