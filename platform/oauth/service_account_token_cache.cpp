/*
 * Caches access tokens per scope set and merges concurrent requests for the same scopes into one
 * grant. token() first looks in m_tokens. On a miss, the caller either joins the PendingGrant
 * already in m_pending and waits for its finished signal, or becomes the grant's owner. The owner
 * runs m_grant, records the token or the exception on the shared PendingGrant, caches a success
 * and emits finished. PendingGrant is held through QSharedPointer, so waiters keep it alive after
 * it leaves m_pending.
 */
#include "platform/oauth/service_account_token_cache.h"

#include "platform/oauth/service_account_token_client.h"

#include <QCoroSignal>
#include <QObject>

#include <exception>
#include <optional>

namespace veltora::oauth {

/// One running grant: its callers wait for `finished`, then read the token or the error.
class PendingGrant : public QObject
{
    Q_OBJECT

public:
    std::optional<AccessToken> token;
    std::exception_ptr error;
    bool done = false;

signals:
    void finished();
};

ServiceAccountTokenCache::ServiceAccountTokenCache(Grant grant, Clock clock)
    : m_grant(std::move(grant))
    , m_clock(std::move(clock))
{}

ServiceAccountTokenCache::~ServiceAccountTokenCache() = default;

QDateTime ServiceAccountTokenCache::now() const
{
    return m_clock ? m_clock().toUTC() : QDateTime::currentDateTimeUtc();
}

void ServiceAccountTokenCache::clear()
{
    m_tokens.clear();
    m_pending.clear();
}

void ServiceAccountTokenCache::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QCoro::Task<AccessToken> ServiceAccountTokenCache::token(QStringList scopes)
{
    // Scope order matters: ["a","b"] and ["b","a"] give the keys "a b" and "b a" and are cached
    // apart.
    const QString key = scopes.join(QLatin1Char(' '));
    const auto cached = m_tokens.constFind(key);
    // An invalid expiry never counts as fresh. With the 300-second margin, checked at 12:00:00, a
    // token expiring at 12:04:59 is refused and one expiring at 12:05:01 is served.
    if (cached != m_tokens.cend() && cached->expiry.isValid()
        && cached->expiry > now().addSecs(kMinRemainingSeconds)) {
        const AccessToken token = *cached;
        co_return token;
    }

    QSharedPointer<PendingGrant> pending = m_pending.value(key);
    if (pending) {
        // Someone already asks: wait for the same answer.
        auto finished = qCoro(pending.data(), &PendingGrant::finished);
        co_await finished;
    } else {
        // The entry is inserted before the first co_await, so a caller who arrives during the
        // grant finds it and waits.
        pending = QSharedPointer<PendingGrant>::create();
        m_pending.insert(key, pending);
        try {
            QCoro::Task<AccessToken> request = m_grant(scopes);
            pending->token = co_await request;
        } catch (...) {
            pending->error = std::current_exception();
        }
        pending->done = true;
        // A clear() while the grant ran forgets this grant too.
        if (m_pending.value(key) == pending) {
            m_pending.remove(key);
            if (pending->token)
                m_tokens.insert(key, *pending->token);
        }
        emit pending->finished();
    }
    if (pending->error)
        std::rethrow_exception(pending->error);
    // A copy: co_return of an lvalue moves from it, and the waiters read it too.
    const AccessToken token = *pending->token;
    co_return token;
}

ServiceAccountTokenCache &ServiceAccountTokenCache::shared()
{
    static ServiceAccountTokenCache *cache = [] {
        auto *made = new ServiceAccountTokenCache({});
        // The lambda reads made->m_clock on every call, so setClock on the shared cache also
        // reaches the grants it makes later.
        made->m_grant = [made](QStringList scopes) {
            return ServiceAccountTokenClient::fromSettings(std::move(scopes), made->m_clock);
        };
        return made;
    }();
    return *cache;
}

} // namespace veltora::oauth

#include "service_account_token_cache.moc"
