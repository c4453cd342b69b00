/*
 * Obtains an access token through the JWT bearer grant. accessToken picks the endpoint, builds a
 * signed assertion for the scopes, posts it form-encoded and turns the JSON answer into an
 * AccessToken. The token's expiry is counted from the moment the assertion was issued. Transport
 * failures, non-200 statuses and answers without a string access_token all become OAuthException.
 * Its text holds the token service's error fields but nothing that was sent.
 */
#include "platform/oauth/service_account_token_client.h"

#include "platform/http/http_client.h"
#include "platform/http/http_exception.h"
#include "platform/oauth/jwt_bearer_assertion.h"
#include "platform/oauth/oauth_exception.h"
#include "platform/settings/settings.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace veltora::oauth {

namespace {

const char kGrantType[] = "urn:ietf:params:oauth:grant-type:jwt-bearer";

/// What the token service said when it refused, without echoing anything we sent.
QString refusalText(const nlohmann::json &answer)
{
    // Either field may be absent: error alone gives "invalid_grant", both give "invalid_grant
    // (Invalid JWT)", and a description alone is left with its leading blank trimmed.
    QString text;
    if (answer.is_object()) {
        const auto error = answer.find("error");
        if (error != answer.end() && error->is_string())
            text = QString::fromStdString(error->get<std::string>());
        const auto description = answer.find("error_description");
        if (description != answer.end() && description->is_string())
            text += QStringLiteral(" (%1)").arg(
                QString::fromStdString(description->get<std::string>()));
    }
    return text.trimmed();
}

} // namespace

ServiceAccountTokenClient::ServiceAccountTokenClient(ServiceAccountKey key, Clock clock)
    : m_key(std::move(key))
    , m_clock(std::move(clock))
{}

QDateTime ServiceAccountTokenClient::now() const
{
    return m_clock ? m_clock().toUTC() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<AccessToken> ServiceAccountTokenClient::accessToken(QStringList scopes) const
{
    // The endpoint comes first from the setting or its environment variable, then from the key's
    // token_uri.
    QString endpoint = settings::Settings::value(QString::fromLatin1(kTokenUriSetting));
    if (endpoint.isEmpty())
        endpoint = m_key.tokenUri();
    if (endpoint.isEmpty())
        throw OAuthException(QStringLiteral("service-account key has no \"token_uri\""));
    // The audience is the key's token_uri whenever the key has one, even when the setting sends
    // the request elsewhere; only without it does the endpoint serve as audience.
    const QString audience = m_key.tokenUri().isEmpty() ? endpoint : m_key.tokenUri();

    // One timestamp serves as both the assertion's iat and the base of the token's expiry below.
    const QDateTime issuedAt = now();
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QString::fromLatin1(kGrantType));
    form.addQueryItem(QStringLiteral("assertion"),
                      QString::fromLatin1(
                          JwtBearerAssertion::create(m_key, scopes, audience, issuedAt)));
    // FullyEncoded output is plain ASCII, so toLatin1 loses nothing.
    const QByteArray body = form.toString(QUrl::FullyEncoded).toLatin1();

    // Built outside the co_await: GCC 12 mishandles temporaries of awaited expressions.
    const http::HttpHeaders headers{{QByteArrayLiteral("Content-Type"),
                                     QByteArrayLiteral("application/x-www-form-urlencoded")},
                                    {QByteArrayLiteral("Accept"),
                                     QByteArrayLiteral("application/json")}};
    http::HttpResponse response;
    // Only HttpException is rewrapped; any other exception reaches the caller unchanged.
    try {
        QCoro::Task<http::HttpResponse> exchange = http::HttpClient::post(QUrl(endpoint), headers,
                                                                          body, kTimeoutMs);
        response = co_await exchange;
    } catch (const http::HttpException &e) {
        throw OAuthException(QStringLiteral("token request failed: %1").arg(e.message()));
    }

    const QByteArray &raw = response.body();
    // The body is parsed before the status check so that a refusal's JSON error can be quoted.
    // Invalid JSON gives a discarded value, which refusalText and the checks below treat as no
    // object.
    const nlohmann::json answer = nlohmann::json::parse(raw.constBegin(), raw.constEnd(), nullptr,
                                                        false);
    if (response.status() != 200) {
        const QString why = refusalText(answer);
        throw OAuthException(QStringLiteral("token service refused the grant (HTTP %1)%2")
                                 .arg(response.status())
                                 .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    }
    if (!answer.is_object() || !answer.contains("access_token")
        || !answer["access_token"].is_string())
        throw OAuthException(QStringLiteral("token service answer holds no access token"));

    AccessToken token;
    token.token = QString::fromStdString(answer["access_token"].get<std::string>());
    // Without expires_in the token is taken to live one hour. A number is used as it is; a string
    // such as "3599" is converted, and a string that does not parse gives 0, an expiry at the
    // issue time.
    qint64 lifetime = JwtBearerAssertion::kLifetimeSeconds;
    if (const auto it = answer.find("expires_in"); it != answer.end()) {
        if (it->is_number())
            lifetime = it->get<qint64>();
        else if (it->is_string())
            lifetime = QString::fromStdString(it->get<std::string>()).toLongLong();
    }
    // The lifetime counts from the request, so the expiry errs on the early side.
    token.expiry = issuedAt.addSecs(lifetime);
    co_return token;
}

QCoro::Task<AccessToken> ServiceAccountTokenClient::fromSettings(QStringList scopes, Clock clock)
{
    const ServiceAccountTokenClient client(ServiceAccountKey::fromSettings(), std::move(clock));
    QCoro::Task<AccessToken> request = client.accessToken(scopes);
    // Awaiting here keeps client, and the key it holds, alive in the coroutine frame until the
    // request completes.
    AccessToken token = co_await request;
    co_return token;
}

} // namespace veltora::oauth
