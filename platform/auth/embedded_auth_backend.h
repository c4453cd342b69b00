#pragma once

#include "platform/auth/auth_backend.h"

#include <memory>

namespace veltora::auth {

class AccountStore;

/// The authentication client over the embedded accounts in the store's SQLite file.
/// The session belongs to this object (one per process): it starts signed out.
/// Password-reset mails go to the mail outbox.
class EmbeddedAuthBackend : public AuthBackend
{
    Q_OBJECT
public:
    /// Accounts in the embedded store at the configured path (`store/path`).
    explicit EmbeddedAuthBackend(QObject *parent = nullptr);
    explicit EmbeddedAuthBackend(const QString &storePath, QObject *parent = nullptr);
    ~EmbeddedAuthBackend() override;

    QCoro::Task<AuthUser> signInWithEmailAndPassword(QString email, QString password) override;
    QCoro::Task<void> signOut() override;
    /// Checks the credential like a sign-in; raises "user-mismatch" when it belongs to
    /// another account than the signed-in one.
    QCoro::Task<void> reauthenticate(QString email, QString password) override;
    QCoro::Task<void> updatePassword(QString newPassword) override;
    QCoro::Task<void> updateDisplayName(QString displayName) override;
    QCoro::Task<void> sendPasswordResetEmail(QString email) override;
    /// The account is made in the store; the session stays as it is.
    QCoro::Task<QString> signUp(QString email, QString password) override;
    /// Always empty: the embedded database needs no token.
    QCoro::Task<QString> idToken(bool forceRefresh = false) override;
    std::optional<AuthUser> currentUser() const override;

    /// Sets a new password with the code of a reset mail and consumes the code. Raises
    /// "invalid-action-code", "expired-action-code" or "weak-password".
    QCoro::Task<void> confirmPasswordReset(QString code, QString newPassword);

    QString storePath() const;

private:
    void requireUser() const;

    std::shared_ptr<AccountStore> m_store;
    std::optional<AuthUser> m_current;
};

} // namespace veltora::auth
