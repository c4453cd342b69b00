#pragma once

#include "platform/oauth/access_token.h"
#include "platform/oauth/service_account_key.h"

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <functional>

namespace veltora::oauth {

/// The OAuth 2.0 service-account token client: a JWT bearer grant signed with the
/// service account's private key, sent to the key's token endpoint. It keeps no cache;
/// callers that reuse tokens keep their own.
class ServiceAccountTokenClient
{
public:
    using Clock = std::function<QDateTime()>;

    /// Setting that replaces the key's `token_uri` as the address the grant is sent to
    /// (the assertion's audience stays the key's `token_uri`).
    static constexpr const char *kTokenUriSetting = "oauth/tokenUri";
    static constexpr int kTimeoutMs = 30000;

    /// `clock` gives the present moment (UTC); the system clock when empty.
    explicit ServiceAccountTokenClient(ServiceAccountKey key, Clock clock = {});

    /// A token for `scopes`. Raises OAuthException when no token can be had.
    QCoro::Task<AccessToken> accessToken(QStringList scopes) const;

    /// A token for `scopes` with the key the settings name.
    static QCoro::Task<AccessToken> fromSettings(QStringList scopes, Clock clock = {});

private:
    QDateTime now() const;

    ServiceAccountKey m_key;
    Clock m_clock;
};

} // namespace veltora::oauth
