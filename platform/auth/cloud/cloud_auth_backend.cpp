/*
 * Keeps one in-memory password session against the cloud authentication services and drives it
 * through their REST calls. Sign-in and reauthentication post to signInWithPassword through
 * callIdentityToolkit and store the ID token, refresh token and expiry through takeTokens. idToken
 * hands out the stored token until it nears expiry and then renews it at the secure-token service.
 * Account changes go through updateAccount, which gets a current ID token, posts the update and
 * applies the answer only while the same account is still signed in. Coroutines hold a QPointer to
 * the backend and raise "internal-error" when it was destroyed during a network wait.
 */
#include "platform/auth/cloud/cloud_auth_backend.h"

#include "platform/http/network_access.h"

#include "platform/auth/cloud/identity_toolkit_http.h"
#include "platform/auth/cloud/identity_toolkit_json.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace veltora::auth {

using json = nlohmann::json;

namespace {

// Raised when the backend was destroyed while a coroutine waited, since touching its members
// afterwards would use freed memory.
AuthException closedError()
{
    return AuthException(QStringLiteral("internal-error"),
                         QStringLiteral("The authentication client was closed"));
}

json parseObject(const QByteArray &body)
{
    return IdentityToolkitJson::parseObject(
        body, QStringLiteral("The authentication service sent an unreadable answer"));
}

using IdentityToolkitJson::text;

QByteArray dump(const json &object)
{
    return QByteArray::fromStdString(object.dump());
}

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// Answers an empty string without calling the backend when it is gone or nobody is signed in, so
// callers see no token rather than a "no-current-user" error.
QCoro::Task<QString> tokenOf(QPointer<AuthBackend> backend, bool forceRefresh)
{
    if (!backend || !backend->currentUser())
        co_return QString();
    auto renewal = backend->idToken(forceRefresh);
    QString token = co_await std::move(renewal);
    co_return token;
}

} // namespace

std::function<QCoro::Task<QString>(bool)> CloudAuthBackend::idTokenSource(AuthBackend *backend)
{
    // Capturing a QPointer rather than the raw pointer lets the source outlive the backend and
    // answer empty once it is destroyed.
    return [backend = QPointer<AuthBackend>(backend)](bool forceRefresh) {
        return tokenOf(backend, forceRefresh);
    };
}

CloudAuthBackend::CloudAuthBackend(CloudAuthConfig config, QObject *parent)
    : AuthBackend(parent)
    , m_config(std::move(config))
    , m_network(http::NetworkAccess::manager())
    , m_http(std::make_unique<IdentityToolkitHttp>(m_network, m_config.timeoutMs))
{}

CloudAuthBackend::~CloudAuthBackend() = default;

// Public account endpoints carry the web API key in the query: operation "update" gives "<base
// path>/v1/accounts:update?key=<api key>".
QUrl CloudAuthBackend::identityToolkit(const QString &operation) const
{
    QUrl url = m_config.identityToolkitUrl;
    url.setPath(url.path() + QStringLiteral("/v1/accounts:") + operation);
    url.setQuery(QUrlQuery{{QStringLiteral("key"), m_config.apiKey}});
    return url;
}

// A non-200 status becomes the AuthException that errorFor derives from the answer; on success
// only the raw body is answered, and callers parse it.
QCoro::Task<QByteArray> CloudAuthBackend::callIdentityToolkit(QString operation, QByteArray body)
{
    // Calls are made before co_await: GCC 12 destroys temporaries of a co_await
    // expression twice.
    QPointer<CloudAuthBackend> self(this);
    auto exchange = m_http->postJson(identityToolkit(operation), body);
    const HttpAnswer answer = co_await std::move(exchange);
    // Checked before the status, so a destroyed backend is reported as closed even when the
    // service also refused.
    if (!self)
        throw closedError();
    if (answer.status != 200)
        throw IdentityToolkitHttp::errorFor(answer);
    co_return answer.body;
}

// The secure-token service answers in snake_case and the Identity Toolkit in camelCase, which
// secureTokenForm selects.
void CloudAuthBackend::takeTokens(Session &session, const QByteArray &answerBody,
                                  bool secureTokenForm)
{
    const json answer = parseObject(answerBody);
    const QString idToken = text(answer, secureTokenForm ? "id_token" : "idToken");
    const QString refreshToken = text(answer, secureTokenForm ? "refresh_token" : "refreshToken");
    // The expiry is read as text and converted with toInt, so a missing or unparsable value gives
    // 0 and falls back to 3600 seconds below.
    const int expiresIn = text(answer, secureTokenForm ? "expires_in" : "expiresIn").toInt();
    // Checked before anything is written, so a bad answer never leaves the session half updated.
    if (idToken.isEmpty() || refreshToken.isEmpty()) {
        throw AuthException(QStringLiteral("internal-error"),
                            QStringLiteral("The authentication service sent no token"));
    }
    session.idToken = idToken;
    session.refreshToken = refreshToken;
    // The expiry is counted from when the answer was handled, e.g. "3600" at 10:00:00 UTC gives
    // 11:00:00 UTC.
    session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(expiresIn > 0 ? expiresIn : 3600);
}

QCoro::Task<QByteArray> CloudAuthBackend::passwordSignIn(QString email, QString password)
{
    const json request = {{"email", utf8(email)},
                          {"password", utf8(password)},
                          {"returnSecureToken", true}};
    QPointer<CloudAuthBackend> self(this);
    auto call = callIdentityToolkit(QStringLiteral("signInWithPassword"), dump(request));
    const QByteArray body = co_await std::move(call);
    // Checked again after the awaited call, so callers can rely on this backend still existing
    // when a body comes back.
    if (!self)
        throw closedError();
    co_return body;
}

QCoro::Task<AuthUser> CloudAuthBackend::signInWithEmailAndPassword(QString email, QString password)
{
    auto call = passwordSignIn(email, password);
    const QByteArray body = co_await std::move(call);
    const json answer = parseObject(body);
    // Fields are gathered in a local Session and stored only after the id and tokens are checked,
    // so a bad answer leaves any previous session untouched.
    Session session;
    session.user.uid = text(answer, "localId");
    session.user.email = text(answer, "email");
    session.user.displayName = text(answer, "displayName");
    if (session.user.uid.isEmpty()) {
        throw AuthException(QStringLiteral("internal-error"),
                            QStringLiteral("The authentication service sent no account id"));
    }
    takeTokens(session, body, false);
    // Replaces any previous session, even one of another account, with a single currentUserChanged
    // and no separate sign-out signal.
    m_session = session;
    emit currentUserChanged();
    co_return AuthUser(session.user);
}

QCoro::Task<void> CloudAuthBackend::signOut()
{
    // Sign-out is local only: nothing is sent to the service, and the refresh token is simply
    // forgotten.
    endSession();
    co_return;
}

void CloudAuthBackend::endSession()
{
    // No signal when already signed out, so repeated sign-outs emit only once.
    if (!m_session)
        return;
    m_session.reset();
    emit currentUserChanged();
}

// The answered reference is valid only until the session is reset or replaced, so callers re-check
// m_session after each co_await.
CloudAuthBackend::Session &CloudAuthBackend::requireSession()
{
    if (!m_session)
        throw AuthException(QStringLiteral("no-current-user"),
                            QStringLiteral("Nobody is signed in"));
    return *m_session;
}

QCoro::Task<void> CloudAuthBackend::reauthenticate(QString email, QString password)
{
    // Read before the await, so the answer is compared with the account signed in when the call
    // began; raises "no-current-user" when none is.
    const QString uid = requireSession().user.uid;
    auto call = passwordSignIn(email, password);
    const QByteArray body = co_await std::move(call);
    if (text(parseObject(body), "localId") != uid) {
        throw AuthException(QStringLiteral("user-mismatch"),
                            QStringLiteral("The supplied credentials do not correspond to the "
                                           "previously signed in user."));
    }
    // If the session ended or changed to another account during the call, the new tokens are
    // dropped instead of being applied to it.
    if (m_session && m_session->user.uid == uid)
        takeTokens(*m_session, body, false);
}

QCoro::Task<void> CloudAuthBackend::updateAccount(const char *field, QString value,
                                                  std::function<void(const QByteArray &)> onAnswer)
{
    QPointer<CloudAuthBackend> self(this);
    // The ID token comes first; getting it can renew it, or end the session and raise when the
    // renewal is refused for good.
    auto renewal = idToken();
    const QString token = co_await std::move(renewal);
    if (!self)
        throw closedError();
    // Looked up after the await, so a sign-out during the token wait raises "no-current-user"
    // before anything is sent.
    const QString uid = requireSession().user.uid;
    const json request = {{"idToken", utf8(token)},
                          {field, utf8(value)},
                          {"returnSecureToken", true}};
    auto call = callIdentityToolkit(QStringLiteral("update"), dump(request));
    const QByteArray body = co_await std::move(call);
    if (!self)
        throw closedError();
    // onAnswer runs only while the same uid is signed in, which is what lets the callbacks
    // dereference m_session.
    if (m_session && m_session->user.uid == uid)
        onAnswer(body);
}

QCoro::Task<void> CloudAuthBackend::updatePassword(QString newPassword)
{
    auto update = updateAccount("password", newPassword, [this](const QByteArray &body) {
        // The change revoked every older token of the account; keep the ones it answered.
        takeTokens(*m_session, body, false);
    });
    co_await std::move(update);
}

QCoro::Task<void> CloudAuthBackend::updateDisplayName(QString displayName)
{
    auto update = updateAccount("displayName", displayName,
                                [this, displayName](const QByteArray &body) {
                                    const json answer = parseObject(body);
                                    // A name change may come back without tokens, so the stored
                                    // ones are replaced only when the answer holds a new ID token.
                                    if (answer.contains("idToken"))
                                        takeTokens(*m_session, body, false);
                                    // The name is taken from the argument as given, not from the
                                    // answer.
                                    m_session->user.displayName = displayName;
                                    emit currentUserChanged();
                                });
    co_await std::move(update);
}

QCoro::Task<void> CloudAuthBackend::sendPasswordResetEmail(QString email)
{
    // Needs no session: the address alone is posted, and only a refusal by the service raises.
    const json request = {{"requestType", "PASSWORD_RESET"}, {"email", utf8(email)}};
    auto call = callIdentityToolkit(QStringLiteral("sendOobCode"), dump(request));
    co_await std::move(call);
}

QCoro::Task<QString> CloudAuthBackend::signUp(QString email, QString password)
{
    const json request = {{"email", utf8(email)},
                          {"password", utf8(password)},
                          {"returnSecureToken", true}};
    auto call = callIdentityToolkit(QStringLiteral("signUp"), dump(request));
    const QByteArray body = co_await std::move(call);
    // The new account's tokens are dropped: whoever is signed in stays so.
    const QString uid = text(parseObject(body), "localId");
    // An answer without an id is an error even though the service reported success.
    if (uid.isEmpty()) {
        throw AuthException(QStringLiteral("internal-error"),
                            QStringLiteral("The Identity Toolkit sent no account id"));
    }
    co_return uid;
}

QCoro::Task<QString> CloudAuthBackend::idToken(bool forceRefresh)
{
    Session &current = requireSession();
    const QString uid = current.user.uid;
    // With the default margin of 300 s and an expiry of 12:00:00, a call at 11:54:59 answers the
    // stored token, while one at 11:55:00 renews it, since 11:55:00 + 300 s is not before the
    // expiry.
    const bool fresh = QDateTime::currentDateTimeUtc().addSecs(m_refreshMarginSecs)
                       < current.expiresAt;
    // Copies: this QCoro release moves from an lvalue given to co_return.
    if (!forceRefresh && fresh)
        co_return QString(current.idToken);

    QUrl url = m_config.secureTokenUrl;
    url.setPath(url.path() + QStringLiteral("/v1/token"));
    url.setQuery(QUrlQuery{{QStringLiteral("key"), m_config.apiKey}});
    // The refresh token goes in a form body, and the API key in the query, as for the other public
    // endpoints.
    const QUrlQuery form{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                         {QStringLiteral("refresh_token"), current.refreshToken}};
    QPointer<CloudAuthBackend> self(this);
    auto exchange = m_http->postForm(url, form);
    const HttpAnswer answer = co_await std::move(exchange);
    if (!self)
        throw closedError();
    // A sign-out, or a sign-in as another account, during the await means the renewed tokens
    // belong to nobody current, so they are dropped and the call raises.
    if (!m_session || m_session->user.uid != uid) {
        throw AuthException(QStringLiteral("no-current-user"),
                            QStringLiteral("The account signed out while its token was renewed"));
    }
    if (answer.status != 200) {
        AuthException error = IdentityToolkitHttp::errorFor(answer);
        // A refresh token that the service refuses cannot become valid again: the
        // account was disabled, deleted or its tokens revoked. Rate limits and server
        // faults pass.
        const QString code = error.code();
        // For example a 4xx such as "user-disabled" ends the session, while a 429
        // "too-many-requests" or any 5xx keeps it so that a later call can retry.
        if (answer.status >= 400 && answer.status < 500
            && code != QLatin1String("too-many-requests")
            && code != QLatin1String("internal-error")) {
            endSession();
        }
        throw error;
    }
    // The secure-token answer uses snake_case keys, hence the true flag.
    takeTokens(*m_session, answer.body, true);
    co_return QString(m_session->idToken);
}

std::optional<AuthUser> CloudAuthBackend::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    // Answers a copy of the user, so callers never hold a reference into the session.
    return m_session->user;
}

} // namespace veltora::auth
