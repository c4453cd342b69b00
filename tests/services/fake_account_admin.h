#pragma once

#include "platform/auth/auth_backend.h"

#include <QHash>

namespace veltora::test {

/// Account administration over a few in-memory accounts, with a switch for each kind of
/// failure the services must handle.
class FakeAccountAdmin : public auth::AccountAdmin
{
    Q_OBJECT
public:
    struct Account
    {
        auth::AuthUser user;
        QString password;
    };

    using auth::AccountAdmin::AccountAdmin;

    QCoro::Task<std::optional<auth::AuthUser>> lookupByEmail(QString email) override;
    QCoro::Task<auth::AuthUser> createUser(QString email, QString password,
                                           QString displayName) override;
    QCoro::Task<void> updateUser(QString uid, std::optional<QString> password,
                                 std::optional<QString> displayName) override;

    QHash<QString, Account> accounts; ///< by uid
    /// When set, every call raises an AuthException with this code and message.
    QString failCode;
    QString failMessage;
    /// When set, only this operation fails: "lookup", "create" or "update".
    QString failOnly;

private:
    void maybeFail(const char *operation) const;
};

} // namespace veltora::test
