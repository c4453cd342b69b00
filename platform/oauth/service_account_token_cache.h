#pragma once

#include "platform/oauth/access_token.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace veltora::oauth {

class PendingGrant;

/// Reuses service-account tokens: a cached token per set of scopes is handed out while
/// it stays valid for more than 300 further seconds; after that one new grant is made,
/// and every caller that asks while it runs waits for that same grant.
class ServiceAccountTokenCache
{
public:
    /// Makes one grant for `scopes`; raises when no token can be had.
    using Grant = std::function<QCoro::Task<AccessToken>(QStringList scopes)>;
    /// The present moment (UTC); the system clock when empty.
    using Clock = std::function<QDateTime()>;

    static constexpr int kMinRemainingSeconds = 300;

    explicit ServiceAccountTokenCache(Grant grant, Clock clock = {});
    ~ServiceAccountTokenCache();

    /// A token for `scopes`, cached or newly granted. Raises what the grant raised, to
    /// every caller that waited for it; a failed grant is not cached.
    QCoro::Task<AccessToken> token(QStringList scopes);

    /// Forgets every cached token (a running grant still answers its callers).
    void clear();
    /// Replaces the clock; the process-wide cache hands it to its grants as well.
    void setClock(Clock clock);

    /// The process-wide cache, granting with the key that the settings name.
    static ServiceAccountTokenCache &shared();

private:
    QDateTime now() const;

    Grant m_grant;
    Clock m_clock;
    QHash<QString, AccessToken> m_tokens;
    QHash<QString, QSharedPointer<PendingGrant>> m_pending;
};

} // namespace veltora::oauth
