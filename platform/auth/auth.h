#pragma once

#include "platform/auth/auth_backend.h"

#include <QObject>

#include <memory>

namespace veltora::auth {

/// The authentication client of the default app. Its state starts "not yet known"
/// and becomes known once the backend has restored or refused a session.
class Auth : public QObject
{
    Q_OBJECT
public:
    explicit Auth(std::unique_ptr<AuthBackend> backend, QObject *parent = nullptr);
    ~Auth() override;

    static Auth *instance();
    static void setInstance(Auth *auth);

    /// False until the first authentication state is known.
    bool isStateKnown() const;
    std::optional<AuthUser> currentUser() const;

    QCoro::Task<AuthUser> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<void> signOut();
    QCoro::Task<void> reauthenticate(QString email, QString password);
    QCoro::Task<void> updatePassword(QString newPassword);
    QCoro::Task<void> updateDisplayName(QString displayName);
    QCoro::Task<void> sendPasswordResetEmail(QString email);
    /// A new account that does not become the signed-in one; see AuthBackend::signUp.
    QCoro::Task<QString> signUp(QString email, QString password);
    QCoro::Task<QString> idToken(bool forceRefresh = false);

    AuthBackend *backend() const { return m_backend.get(); }

signals:
    /// The authentication-state stream: emitted with the first known state and on
    /// every sign-in or sign-out afterwards.
    void authStateChanged(std::optional<veltora::auth::AuthUser> user);

private:
    void publishFirstState();
    void onBackendUserChanged();
    void publish(const std::optional<AuthUser> &user);

    std::unique_ptr<AuthBackend> m_backend;
    bool m_stateKnown = false;
    /// The account id of the last published state; empty when it was "no account".
    QString m_publishedUid;
};

} // namespace veltora::auth
