#pragma once

#include "platform/auth/auth_types.h"

#include <QCoroTask>
#include <QObject>

namespace veltora::auth {

/// What the authentication client needs of a backend (embedded accounts or the cloud
/// service). Operations raise AuthException.
class AuthBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<AuthUser> signInWithEmailAndPassword(QString email, QString password) = 0;
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<void> reauthenticate(QString email, QString password) = 0;
    virtual QCoro::Task<void> updatePassword(QString newPassword) = 0;
    virtual QCoro::Task<void> updateDisplayName(QString displayName) = 0;
    virtual QCoro::Task<void> sendPasswordResetEmail(QString email) = 0;
    /// Creates an e-mail and password account and answers its id. The signed-in account
    /// stays signed in. Raises "email-already-in-use" (the cloud service's message is
    /// "EMAIL_EXISTS"), "invalid-email", "weak-password", ...
    virtual QCoro::Task<QString> signUp(QString email, QString password) = 0;
    /// The ID token of the signed-in account for the cloud database; empty when embedded.
    virtual QCoro::Task<QString> idToken(bool forceRefresh = false) = 0;
    virtual std::optional<AuthUser> currentUser() const = 0;

signals:
    /// Emitted after every sign-in, sign-out and change of the current account.
    void currentUserChanged();
};

/// Privileged account operations, done with the rights of the project's service
/// account (cloud) or directly on the embedded accounts. Raise AuthException.
class AccountAdmin : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// The account with this e-mail address, if there is one.
    virtual QCoro::Task<std::optional<AuthUser>> lookupByEmail(QString email) = 0;
    /// Creates an account and answers it; raises "email-already-in-use" for a taken address.
    virtual QCoro::Task<AuthUser> createUser(QString email, QString password, QString displayName)
        = 0;
    /// Changes the given fields of an account; null optionals leave a field as it is.
    virtual QCoro::Task<void> updateUser(QString uid, std::optional<QString> password,
                                         std::optional<QString> displayName)
        = 0;
};

} // namespace veltora::auth
