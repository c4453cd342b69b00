/*
 * Carries out privileged account operations against the Identity Toolkit REST service with the
 * service account's rights. Operations that need a bearer token get it first through accessToken,
 * which turns a missing, empty or failing token source into "invalid-credential" before any
 * request goes out. createUser alone starts with the API-key sign-up and asks for a token only
 * when a display name must be set afterwards. Requests are JSON bodies posted through the shared
 * IdentityToolkitHttp helper, and project-scoped paths come from projectAccounts. A non-200 answer
 * reads as "no account" for a look-up and otherwise becomes an AuthException whose code is mapped
 * from the service's message.
 */
#include "platform/auth/cloud/cloud_account_admin.h"

#include "platform/http/network_access.h"

#include "platform/auth/cloud/identity_toolkit_http.h"
#include "platform/auth/cloud/identity_toolkit_json.h"
#include "platform/oauth/service_account_token_cache.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace veltora::auth {

using json = nlohmann::json;

namespace {

// Parses an answer body as a JSON object and passes the text used when the body cannot be read as
// one, naming this service.
json parseObject(const QByteArray &body)
{
    return IdentityToolkitJson::parseObject(body,
                                            QStringLiteral(
                                                "The Identity Toolkit sent an unreadable answer"));
}

using IdentityToolkitJson::text;

} // namespace

QStringList CloudAccountAdmin::scopes()
{
    return {QStringLiteral("https://www.googleapis.com/auth/identitytoolkit"),
            QStringLiteral("https://www.googleapis.com/auth/cloud-platform")};
}

namespace {

// Wraps the shared token cache in a coroutine that answers an optional string, so it fits the
// AccessTokenSource signature.
QCoro::Task<std::optional<QString>> serviceAccountToken(QStringList scopes)
{
    // Reused while valid for more than 300 s; concurrent calls share one grant.
    auto request = oauth::ServiceAccountTokenCache::shared().token(scopes);
    const oauth::AccessToken token = co_await std::move(request);
    co_return token.token;
}

} // namespace

AccessTokenSource CloudAccountAdmin::serviceAccountTokens()
{
    // The lambda captures nothing, so the source stays usable after any CloudAccountAdmin is gone;
    // each call forwards its scopes to the cache.
    return [](QStringList scopes) {
        return serviceAccountToken(std::move(scopes));
    };
}

// m_http is built from m_network and m_config.timeoutMs, so those members must stay declared, and
// thus initialised, before it.
CloudAccountAdmin::CloudAccountAdmin(CloudAuthConfig config, AccessTokenSource tokenSource,
                                     QObject *parent)
    : AccountAdmin(parent)
    , m_config(std::move(config))
    , m_tokenSource(std::move(tokenSource))
    , m_network(http::NetworkAccess::manager())
    , m_http(std::make_unique<IdentityToolkitHttp>(m_network, m_config.timeoutMs))
{}

CloudAccountAdmin::~CloudAccountAdmin() = default;

QCoro::Task<QString> CloudAccountAdmin::accessToken()
{
    // A source that answers nullopt, answers an empty string or throws leads to
    // "invalid-credential", so no request is ever sent with a blank bearer token.
    std::optional<QString> token;
    QString reason = QStringLiteral("No access token of the service account");
    // An empty std::function, when no source was given, skips straight to the failure below with
    // the generic reason.
    if (m_tokenSource) {
        try {
            // Calls are made before co_await: GCC 12 destroys temporaries of a co_await
            // expression twice.
            auto request = m_tokenSource(scopes());
            token = co_await std::move(request);
        } catch (const std::exception &error) {
            // An AuthException from the source is caught here as well, so its "code: message" text
            // becomes the reason while its code is replaced by "invalid-credential".
            reason = QString::fromUtf8(error.what());
        }
    }
    if (!token || token->isEmpty())
        throw AuthException(QStringLiteral("invalid-credential"), reason);
    co_return QString(*token);
}

// Appends to the configured base path: for a base path "/prefix", project "p" and operation
// "lookup" the path becomes "/prefix/v1/projects/p/accounts:lookup". No API key is added, since
// these calls carry the bearer token.
QUrl CloudAccountAdmin::projectAccounts(const QString &operation) const
{
    QUrl url = m_config.identityToolkitUrl;
    url.setPath(url.path() + QStringLiteral("/v1/projects/") + m_config.projectId
                + QStringLiteral("/accounts:") + operation);
    return url;
}

QCoro::Task<std::optional<AuthUser>> CloudAccountAdmin::lookupByEmail(QString email)
{
    auto tokenRequest = accessToken();
    const QString token = co_await std::move(tokenRequest);
    // The service takes a list of addresses; only one is asked for, so only the first returned
    // record is read below.
    const json request = {{"email", json::array({email.toStdString()})}};
    auto exchange = m_http->postJson(projectAccounts(QStringLiteral("lookup")),
                                     QByteArray::fromStdString(request.dump()), token.toUtf8());
    const HttpAnswer answer = co_await std::move(exchange);
    // Every non-200 status, including a refusal of a malformed address, reads as "no such account"
    // so that the caller goes on to create it.
    if (answer.status != 200)
        co_return std::nullopt;
    const json parsed = parseObject(answer.body);
    const auto users = parsed.find("users");
    // A 200 answer without a non-empty "users" array, as for an unknown address, also means no
    // account.
    if (users == parsed.end() || !users->is_array() || users->empty())
        co_return std::nullopt;
    const json &first = users->front();
    // A record without an id would give an AuthUser that updateUser cannot address, so it is an
    // error rather than nullopt.
    if (!first.is_object() || text(first, "localId").isEmpty()) {
        throw AuthException(QStringLiteral("internal-error"),
                            QStringLiteral("The Identity Toolkit sent an account without an id"));
    }
    AuthUser user;
    user.uid = text(first, "localId");
    user.email = text(first, "email");
    user.displayName = text(first, "displayName");
    const auto disabled = first.find("disabled");
    // A missing or non-boolean "disabled" field counts as an enabled account.
    user.disabled = disabled != first.end() && disabled->is_boolean() && disabled->get<bool>();
    co_return user;
}

QCoro::Task<AuthUser> CloudAccountAdmin::createUser(QString email, QString password,
                                                    QString displayName)
{
    // Sign-up is keyed by the web API key rather than the service account token, so the account is
    // created even when no access token can be had; the tokens in its answer are not kept.
    QUrl signUp = m_config.identityToolkitUrl;
    signUp.setPath(signUp.path() + QStringLiteral("/v1/accounts:signUp"));
    signUp.setQuery(QUrlQuery{{QStringLiteral("key"), m_config.apiKey}});
    const json request = {{"email", email.toStdString()},
                          {"password", password.toStdString()},
                          {"returnSecureToken", true}};
    auto exchange = m_http->postJson(signUp, QByteArray::fromStdString(request.dump()));
    const HttpAnswer answer = co_await std::move(exchange);
    // The code is mapped from the service's message, and an answer with no message becomes
    // "internal-error"; the message itself stays the service's raw text.
    if (answer.status != 200) {
        const QString message = IdentityToolkitHttp::serviceMessage(answer.body);
        throw AuthException(message.isEmpty() ? QStringLiteral("internal-error")
                                              : IdentityToolkitHttp::mapServiceCode(message),
                            message);
    }
    const json parsed = parseObject(answer.body);
    AuthUser user;
    user.uid = text(parsed, "localId");
    user.email = text(parsed, "email");
    if (user.uid.isEmpty()) {
        throw AuthException(QStringLiteral("internal-error"),
                            QStringLiteral("The Identity Toolkit sent no account id"));
    }

    // A name that is blank after trimming counts as none and triggers no second request.
    const QString name = displayName.trimmed();
    if (!name.isEmpty()) {
        // The new account exists already: naming it is best effort.
        try {
            auto tokenRequest = accessToken();
            const QString token = co_await std::move(tokenRequest);
            const json naming = {{"localId", user.uid.toStdString()},
                                 {"displayName", name.toStdString()}};
            auto namingExchange = m_http->postJson(projectAccounts(QStringLiteral("update")),
                                                   QByteArray::fromStdString(naming.dump()),
                                                   token.toUtf8());
            const HttpAnswer named = co_await std::move(namingExchange);
            // Only a 200 answer sets displayName on the returned user, so a refused naming leaves
            // it empty without raising.
            if (named.status == 200)
                user.displayName = name;
        } catch (const AuthException &error) {
            // A failure to get a token is logged and swallowed, because raising here would hide
            // that the account was already created.
            qWarning().noquote() << "Yeni admin Auth displayName ayarlama uyarısı: "
                                        + error.message();
        }
    }
    co_return user;
}

QCoro::Task<void> CloudAccountAdmin::updateUser(QString uid, std::optional<QString> password,
                                                std::optional<QString> displayName)
{
    // The token is fetched before anything is built, so without one nothing is sent and
    // "invalid-credential" is raised.
    auto tokenRequest = accessToken();
    const QString token = co_await std::move(tokenRequest);
    json request = {{"localId", uid.toStdString()}};
    // Only nullopt leaves the password out; a present value is sent as it is.
    if (password)
        request["password"] = password->toStdString();
    // The name is trimmed, and one that is blank after trimming is left out, so this cannot clear
    // a display name.
    if (displayName && !displayName->trimmed().isEmpty())
        request["displayName"] = displayName->trimmed().toStdString();
    auto exchange = m_http->postJson(projectAccounts(QStringLiteral("update")),
                                     QByteArray::fromStdString(request.dump()), token.toUtf8());
    const HttpAnswer answer = co_await std::move(exchange);
    if (answer.status != 200) {
        const QString message = IdentityToolkitHttp::serviceMessage(answer.body);
        // The code still comes from the mapped service message, but unlike createUser the message
        // is the whole answer body.
        throw AuthException(message.isEmpty() ? QStringLiteral("internal-error")
                                              : IdentityToolkitHttp::mapServiceCode(message),
                            QString::fromUtf8(answer.body));
    }
}

} // namespace veltora::auth
