#pragma once

#include "platform/auth/auth_backend.h"

#include <memory>

namespace veltora::auth {

class AccountStore;

/// Privileged operations directly on the embedded accounts in the store's SQLite file.
class EmbeddedAccountAdmin : public AccountAdmin
{
    Q_OBJECT
public:
    /// Accounts in the embedded store at the configured path (`store/path`).
    explicit EmbeddedAccountAdmin(QObject *parent = nullptr);
    explicit EmbeddedAccountAdmin(const QString &storePath, QObject *parent = nullptr);
    ~EmbeddedAccountAdmin() override;

    /// Raises "invalid-email" for a malformed address.
    QCoro::Task<std::optional<AuthUser>> lookupByEmail(QString email) override;
    /// Raises "invalid-email", "weak-password" or "email-already-in-use".
    QCoro::Task<AuthUser> createUser(QString email, QString password, QString displayName) override;
    /// Raises "user-not-found" or "weak-password"; nothing changes then.
    QCoro::Task<void> updateUser(QString uid, std::optional<QString> password,
                                 std::optional<QString> displayName) override;

private:
    std::shared_ptr<AccountStore> m_store;
};

} // namespace veltora::auth
