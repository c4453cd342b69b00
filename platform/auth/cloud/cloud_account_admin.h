#pragma once

#include "platform/auth/auth_backend.h"
#include "platform/auth/cloud/cloud_auth_config.h"

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace veltora::auth {

class IdentityToolkitHttp;

/// An OAuth 2.0 access token of the project's service account for the given scopes.
/// Raises (any std::exception, with a text free of secrets) or answers nullopt when
/// none can be had.
using AccessTokenSource = std::function<QCoro::Task<std::optional<QString>>(QStringList scopes)>;

/// Privileged account operations through the Identity Toolkit REST service with the
/// service account's access token. Each operation makes these POSTs and no others
/// ("B" = with "Authorization: Bearer <token>"):
/// - lookupByEmail: B "/v1/projects/<id>/accounts:lookup" {"email": [address]};
/// - createUser: "/v1/accounts:signUp?key=<api key>" {"email", "password",
///   "returnSecureToken": true}, then, for a display name that is not blank after
///   trimming, B "/v1/projects/<id>/accounts:update" {"localId", "displayName"} whose
///   answer is ignored;
/// - updateUser: B "/v1/projects/<id>/accounts:update" {"localId", and "password" /
///   "displayName" when given (the name trimmed, left out when blank)}.
/// Only HTTP status 200 counts as success. Every operation raises "invalid-credential"
/// (with the token source's reason) and sends nothing when the source has no token.
class CloudAccountAdmin : public AccountAdmin
{
    Q_OBJECT
public:
    /// The scopes asked of the token source: Identity Toolkit and full cloud platform.
    static QStringList scopes();

    /// Tokens of the service account whose key file the settings name
    /// (`firebase/serviceAccountKeyFile`), one grant per call.
    static AccessTokenSource serviceAccountTokens();

    CloudAccountAdmin(CloudAuthConfig config, AccessTokenSource tokenSource,
                      QObject *parent = nullptr);
    ~CloudAccountAdmin() override;

    /// nullopt when the service knows no such address, and also when it refuses the
    /// look-up (e.g. a malformed address), so that the caller goes on to create the
    /// account. Raises "network-request-failed" when no answer comes and
    /// "internal-error" for an unreadable answer.
    QCoro::Task<std::optional<AuthUser>> lookupByEmail(QString email) override;
    /// Raises with the service's error code mapped ("email-already-in-use",
    /// "weak-password", ...) and, as message, the service's own error text (empty when
    /// the answer holds none).
    QCoro::Task<AuthUser> createUser(QString email, QString password, QString displayName) override;
    /// Raises, when the service refuses, with the answer body as the message.
    QCoro::Task<void> updateUser(QString uid, std::optional<QString> password,
                                 std::optional<QString> displayName) override;

private:
    QCoro::Task<QString> accessToken();
    QUrl projectAccounts(const QString &operation) const;

    CloudAuthConfig m_config;
    AccessTokenSource m_tokenSource;
    QNetworkAccessManager *m_network;
    std::unique_ptr<IdentityToolkitHttp> m_http;
};

} // namespace veltora::auth
