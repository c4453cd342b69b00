#pragma once

#include "platform/auth/auth_backend.h"
#include "platform/auth/cloud/cloud_auth_config.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace veltora::auth {

class IdentityToolkitHttp;

/// The cloud authentication backend: e-mail and password accounts of the cloud project
/// through the Identity Toolkit REST service, ID tokens renewed through the
/// secure-token service. The session lives in memory only: tokens are never written
/// to disk or to the log, and a new process starts signed out.
class CloudAuthBackend : public AuthBackend
{
    Q_OBJECT
public:
    explicit CloudAuthBackend(CloudAuthConfig config, QObject *parent = nullptr);
    ~CloudAuthBackend() override;

    QCoro::Task<AuthUser> signInWithEmailAndPassword(QString email, QString password) override;
    QCoro::Task<void> signOut() override;
    /// Signs in again as the current account; raises "user-mismatch" when the
    /// e-mail address belongs to another account.
    QCoro::Task<void> reauthenticate(QString email, QString password) override;
    /// The service revokes the account's older tokens; the backend keeps the new ones.
    QCoro::Task<void> updatePassword(QString newPassword) override;
    QCoro::Task<void> updateDisplayName(QString displayName) override;
    QCoro::Task<void> sendPasswordResetEmail(QString email) override;
    /// The service's sign-up with the web API key; its tokens are not kept, so the
    /// session stays as it is. A refusal carries the service's own text as message.
    QCoro::Task<QString> signUp(QString email, QString password) override;
    /// Renews the token when it expires within the refresh margin, or when forced.
    /// A renewal refused for good (revoked tokens, disabled or deleted account) ends the
    /// session and raises its error ("requires-recent-login", "user-disabled", ...).
    QCoro::Task<QString> idToken(bool forceRefresh = false) override;
    std::optional<AuthUser> currentUser() const override;

    /// ID tokens of whoever is signed in on `backend`, for the cloud database: empty
    /// while nobody is (or once the backend is gone).
    static std::function<QCoro::Task<QString>(bool forceRefresh)> idTokenSource(AuthBackend *backend);

    /// How long before its expiry a token is renewed; 5 minutes unless set.
    void setRefreshMargin(int seconds) { m_refreshMarginSecs = seconds; }

private:
    struct Session
    {
        AuthUser user;
        QString idToken;
        QString refreshToken;
        QDateTime expiresAt;
    };

    QUrl identityToolkit(const QString &operation) const;
    QCoro::Task<QByteArray> callIdentityToolkit(QString operation, QByteArray body);
    /// The service's answer to signing in with a password.
    QCoro::Task<QByteArray> passwordSignIn(QString email, QString password);
    /// Sets one field of the signed-in account; \a onAnswer gets the service's answer
    /// while that account is still the one signed in.
    QCoro::Task<void> updateAccount(const char *field, QString value,
                                    std::function<void(const QByteArray &)> onAnswer);
    void takeTokens(Session &session, const QByteArray &answerBody, bool secureTokenForm);
    Session &requireSession();
    void endSession();

    CloudAuthConfig m_config;
    QNetworkAccessManager *m_network;
    std::unique_ptr<IdentityToolkitHttp> m_http;
    std::optional<Session> m_session;
    int m_refreshMarginSecs = 300;
};

} // namespace veltora::auth
