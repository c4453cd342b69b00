#pragma once

#include "platform/auth/auth_types.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <QUrlQuery>

class QNetworkAccessManager;

namespace veltora::auth {

/// One HTTP answer: its status (0 never occurs; transport failures raise) and body.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

/// The HTTP exchanges of the cloud authentication services: JSON or form POSTs with a
/// time limit for the whole exchange. Plain HTTP is refused except to a loopback host.
/// Request bodies carry passwords and tokens and are never logged.
class IdentityToolkitHttp
{
public:
    /// Without a manager the program's shared one is used.
    IdentityToolkitHttp(QNetworkAccessManager *network, int timeoutMs);

    /// Raises AuthException("network-request-failed") when the request cannot be sent
    /// or no answer comes in time; answers any HTTP status otherwise.
    QCoro::Task<HttpAnswer> postJson(QUrl url, QByteArray jsonBody, QByteArray bearerToken = {});
    QCoro::Task<HttpAnswer> postForm(QUrl url, QUrlQuery form);

    /// Raises AuthException("network-request-failed") for a URL that would send
    /// credentials unencrypted to another machine.
    static void checkTransport(const QUrl &url);

    /// The service's error text ("error"."message"), e.g. "WEAK_PASSWORD : Password
    /// should be at least 6 characters"; empty when the body holds none.
    static QString serviceMessage(const QByteArray &body);
    /// The error of a refused request, with the service's code mapped onto ours.
    static AuthException errorFor(const HttpAnswer &answer);
    /// Our code for a service error code ("EMAIL_NOT_FOUND" -> "user-not-found").
    static QString mapServiceCode(const QString &serviceMessage);

private:
    QCoro::Task<HttpAnswer> send(QUrl url, QByteArray contentType, QByteArray body,
                                 QByteArray bearerToken);

    QNetworkAccessManager *m_network;
    int m_timeoutMs;
};

} // namespace veltora::auth
