/*
 * Sends the authentication services' POST requests and turns their replies into HttpAnswer values
 * or AuthException errors. postJson and postForm only choose the content type and body encoding,
 * then hand over to send. send checks the transport, adds an optional bearer token and waits for
 * the reply within the time limit. It raises on a timeout or when no HTTP status came back, and
 * returns any other status as it is. For a refused request, callers pass the answer to errorFor,
 * which takes the service's message from serviceMessage and translates its leading code with
 * mapServiceCode.
 */
#include "platform/auth/cloud/identity_toolkit_http.h"

#include "platform/http/network_access.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <memory>

namespace veltora::auth {

// A null manager falls back to the shared one, so callers may pass nullptr; the timeout is applied
// to each whole exchange in send.
IdentityToolkitHttp::IdentityToolkitHttp(QNetworkAccessManager *network, int timeoutMs)
    : m_network(network ? network : http::NetworkAccess::manager())
    , m_timeoutMs(timeoutMs)
{}

void IdentityToolkitHttp::checkTransport(const QUrl &url)
{
    // The transport rule itself lives in NetworkAccess; this method only turns a refusal into the
    // same error code as an unreachable server, with only the URL's host in the message.
    if (http::NetworkAccess::isAllowedTransport(url))
        return;
    throw AuthException(QStringLiteral("network-request-failed"),
                        QStringLiteral("Refusing an unencrypted connection to %1").arg(url.host()));
}

QCoro::Task<HttpAnswer> IdentityToolkitHttp::postJson(QUrl url, QByteArray jsonBody,
                                                      QByteArray bearerToken)
{
    // Calls are made before co_await: GCC 12 destroys temporaries of a co_await
    // expression twice.
    auto exchange = send(std::move(url), QByteArrayLiteral("application/json"), std::move(jsonBody),
                         std::move(bearerToken));
    HttpAnswer answer = co_await std::move(exchange);
    co_return answer;
}

QCoro::Task<HttpAnswer> IdentityToolkitHttp::postForm(QUrl url, QUrlQuery form)
{
    // The form is fully percent-encoded and sent with an empty token, so send adds no
    // Authorization header.
    auto exchange = send(std::move(url), QByteArrayLiteral("application/x-www-form-urlencoded"),
                         form.toString(QUrl::FullyEncoded).toUtf8(), {});
    HttpAnswer answer = co_await std::move(exchange);
    co_return answer;
}

QCoro::Task<HttpAnswer> IdentityToolkitHttp::send(QUrl url, QByteArray contentType, QByteArray body,
                                                  QByteArray bearerToken)
{
    // The check comes before the request is built, so a refused URL never reaches the manager and
    // its body is never sent.
    checkTransport(url);
    QNetworkRequest request = http::NetworkAccess::request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!bearerToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearerToken);

    // deleteLater rather than delete, since the reply is a QObject the event loop may still
    // reference; the deleter runs on every way out of the coroutine, including the throws below.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_network->post(request, body),
                                                                    [](QNetworkReply *r) {
                                                                        r->deleteLater();
                                                                    });
    // A named task: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> waiting = http::NetworkAccess::finishWithin(reply.get(), m_timeoutMs);
    const bool timedOut = !co_await waiting;

    // Read before the checks; a reply that received no HTTP answer at all leaves this attribute
    // invalid.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        // The limit is shown in whole seconds by integer division, e.g. 15500 ms shows as 15 s and
        // 800 ms as 0 s.
        throw AuthException(QStringLiteral("network-request-failed"),
                            QStringLiteral("No answer from %1 within %2 s")
                                .arg(url.host())
                                .arg(m_timeoutMs / 1000));
    }
    if (!status.isValid()) {
        throw AuthException(QStringLiteral("network-request-failed"), reply->errorString());
    }
    // Error statuses such as 400 also end here; the caller decides what counts as a refusal.
    co_return HttpAnswer{status.toInt(), reply->readAll()};
}

QString IdentityToolkitHttp::serviceMessage(const QByteArray &body)
{
    // Parsed with exceptions off, so a body that is not JSON yields a discarded value, fails
    // is_object and gives an empty text.
    const auto json = nlohmann::json::parse(body.constData(), body.constData() + body.size(),
                                            nullptr, false);
    if (!json.is_object())
        return {};
    const auto error = json.find("error");
    if (error == json.end())
        return {};
    // The secure-token service answers {"error": {"message": ...}} like the others,
    // but older forms carry a plain text.
    if (error->is_string())
        return QString::fromStdString(error->get<std::string>());
    if (!error->is_object())
        return {};
    const auto message = error->find("message");
    if (message == error->end() || !message->is_string())
        return {};
    return QString::fromStdString(message->get<std::string>());
}

// The key check runs first because that message has no code before a colon, so the table lookup
// would give internal-error.
QString IdentityToolkitHttp::mapServiceCode(const QString &serviceMessage)
{
    // A key the service does not know is told in words, not by a code.
    if (serviceMessage.startsWith(QLatin1String("API key not valid"), Qt::CaseInsensitive)
        || serviceMessage.startsWith(QLatin1String("API_KEY_INVALID")))
        return QStringLiteral("invalid-api-key");
    // "WEAK_PASSWORD : Password should be ..." carries its code before " : ".
    const QString code = serviceMessage.section(QLatin1Char(':'), 0, 0).trimmed().toUpper();
    // Example: "WEAK_PASSWORD : Password should be at least 6 characters" gives the code
    // WEAK_PASSWORD and so "weak-password"; a message without ':' is taken whole, and any code not
    // listed becomes "internal-error". The static table is built once, on the first call.
    static const QHash<QString, QString> codes = {
        {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("wrong-password")},
        {QStringLiteral("MISSING_PASSWORD"), QStringLiteral("wrong-password")},
        {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), QStringLiteral("invalid-credential")},
        {QStringLiteral("INVALID_IDP_RESPONSE"), QStringLiteral("invalid-credential")},
        {QStringLiteral("USER_DISABLED"), QStringLiteral("user-disabled")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
        {QStringLiteral("INVALID_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("MISSING_EMAIL"), QStringLiteral("invalid-email")},
        {QStringLiteral("EMAIL_EXISTS"), QStringLiteral("email-already-in-use")},
        {QStringLiteral("DUPLICATE_EMAIL"), QStringLiteral("email-already-in-use")},
        {QStringLiteral("WEAK_PASSWORD"), QStringLiteral("weak-password")},
        {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("INVALID_ID_TOKEN"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("requires-recent-login")},
        {QStringLiteral("USER_MISMATCH"), QStringLiteral("user-mismatch")},
    };
    return codes.value(code, QStringLiteral("internal-error"));
}

AuthException IdentityToolkitHttp::errorFor(const HttpAnswer &answer)
{
    const QString message = serviceMessage(answer.body);
    // An empty message covers both an unreadable body and one without an error entry; only the
    // HTTP status is left to report.
    if (message.isEmpty()) {
        return AuthException(QStringLiteral("internal-error"),
                             QStringLiteral("HTTP status %1").arg(answer.status));
    }
    const QString code = mapServiceCode(message);
    // An invalid key gets a fixed user-facing text pointing at the API key setting instead of the
    // service's wording.
    if (code == QLatin1String("invalid-api-key")) {
        return AuthException(code, QStringLiteral("Hesap servisi ayarlardaki API anahtarını "
                                                  "(firebase/apiKey) kabul etmedi."));
    }
    // Every other code keeps the service's full message, e.g. "weak-password" with "WEAK_PASSWORD
    // : Password should be ...".
    return AuthException(code, message);
}

} // namespace veltora::auth
