#include "platform/oauth/oauth_exception.h"
#include "platform/oauth/service_account_token_cache.h"
#include "tests/stubs/qt_printers.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace veltora;
using oauth::AccessToken;
using oauth::ServiceAccountTokenCache;

namespace {

const QStringList kScopes{QStringLiteral("https://scope.example.test/a")};

/// A grant that counts its calls and answers "tok-N" valid for one hour from `now`,
/// after `delayMs` (so that callers can overlap), or raises while `failing`.
struct FakeGrant
{
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    int calls = 0;
    int delayMs = 0;
    bool failing = false;

    ServiceAccountTokenCache::Grant grant()
    {
        return [this](QStringList) -> QCoro::Task<AccessToken> {
            const int n = ++calls;
            const QDateTime issued = now;
            if (delayMs > 0) {
                QTimer timer;
                timer.start(delayMs);
                co_await timer;
            }
            if (failing)
                throw oauth::OAuthException(QStringLiteral("grant refused"));
            co_return AccessToken{QStringLiteral("tok-%1").arg(n), issued.addSecs(3600)};
        };
    }
};

struct Outcome
{
    QString token;
    QString error;
};

QCoro::Task<Outcome> ask(ServiceAccountTokenCache &cache, QStringList scopes = kScopes)
{
    Outcome outcome;
    try {
        QCoro::Task<AccessToken> request = cache.token(scopes);
        outcome.token = (co_await request).token;
    } catch (const oauth::OAuthException &e) {
        outcome.error = e.message();
    }
    co_return outcome;
}

TEST(ServiceAccountTokenCache, ReusedOnlyWhileMoreThan300SecondsRemain)
{
    FakeGrant fake;
    const QDateTime start = fake.now;
    ServiceAccountTokenCache cache(fake.grant(), [&fake] { return fake.now; });
    struct Step
    {
        int secondsLater;
        QString token;
    };
    const QList<Step> steps = {
        {0, QStringLiteral("tok-1")},
        {3600 - 301, QStringLiteral("tok-1")},
        {3600 - 300, QStringLiteral("tok-2")},
    };
    for (const Step &step : steps) {
        fake.now = start.addSecs(step.secondsLater);
        EXPECT_EQ(QCoro::waitFor(ask(cache)).token, step.token) << step.secondsLater;
    }
    EXPECT_EQ(fake.calls, 2);
    // Other scopes have a token of their own.
    EXPECT_EQ(QCoro::waitFor(ask(cache, {QStringLiteral("other")})).token, QStringLiteral("tok-3"));
}

TEST(ServiceAccountTokenCache, ConcurrentCallersShareOneGrant)
{
    FakeGrant fake;
    fake.delayMs = 50;
    ServiceAccountTokenCache cache(fake.grant(), [&fake] { return fake.now; });
    QCoro::Task<Outcome> first = ask(cache);
    QCoro::Task<Outcome> second = ask(cache);
    QCoro::Task<Outcome> third = ask(cache);
    EXPECT_EQ(QCoro::waitFor(std::move(first)).token, QStringLiteral("tok-1"));
    EXPECT_EQ(QCoro::waitFor(std::move(second)).token, QStringLiteral("tok-1"));
    EXPECT_EQ(QCoro::waitFor(std::move(third)).token, QStringLiteral("tok-1"));
    EXPECT_EQ(fake.calls, 1);
}

TEST(ServiceAccountTokenCache, AFailedGrantReachesEveryWaiterAndIsNotKept)
{
    FakeGrant fake;
    fake.delayMs = 50;
    fake.failing = true;
    ServiceAccountTokenCache cache(fake.grant(), [&fake] { return fake.now; });
    QCoro::Task<Outcome> first = ask(cache);
    QCoro::Task<Outcome> second = ask(cache);
    EXPECT_EQ(QCoro::waitFor(std::move(first)).error, QStringLiteral("grant refused"));
    EXPECT_EQ(QCoro::waitFor(std::move(second)).error, QStringLiteral("grant refused"));
    EXPECT_EQ(fake.calls, 1);

    fake.failing = false;
    EXPECT_EQ(QCoro::waitFor(ask(cache)).token, QStringLiteral("tok-2"));
    EXPECT_EQ(fake.calls, 2);
}

} // namespace
