#pragma once

#include "app/services/account_guard.h"
#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

namespace veltora::staff {

/// The staff screens' reads and writes of `users`, `public_profiles` and
/// `admin_audit_logs` in the default database. Every operation raises the database's
/// error; a database that is not set up raises "unavailable".
class StaffStore
{
public:
    static constexpr int kAuditLogLimit = 40;

    /// The staff accounts: profiles whose `role` is `admin` or `yonetici`, in id order.
    static firestore::Query staffQuery();
    /// The newest sign-in audit records first, at most kAuditLogLimit.
    static firestore::Query auditLogQuery();

    /// Replaces the account's whole `permissions` map. Raises AccountGuard::Refusal when
    /// the signed-in account is not a head manager or the profile is missing.
    static QCoro::Task<void> updatePermissions(QString uid, QMap<QString, bool> permissions);

    /// Why the signed-in account may not demote the account, or none when it may: only a
    /// head manager demotes, and never himself, so the panel always keeps one.
    static QCoro::Task<std::optional<QString>> demotionRefusal(QString uid);
    /// Demotes the account to an ordinary member: `role` = `user` and `permissions` removed,
    /// and the public profile's `role`, in one transaction that checks the rule again; a
    /// refusal is answered with nothing written, none when demoted.
    static QCoro::Task<std::optional<QString>> demote(QString uid);

    /// The fields an invitation writes.
    struct Invitation
    {
        QString displayName;
        QString email;
        QString role;
        QMap<QString, bool> permissions;
        QString publicName; ///< the public profile's `displayName`
    };
    /// The invitation of the account `uid` (empty: an address without an account), with
    /// the decision held across the password (AccountGuard::runHeld): the rule is checked,
    /// then `setPassword` sets the password and answers the account's id, then the profile
    /// fields (name, address, role, permissions and the two flags that ask for a permanent
    /// password at the next sign-in) and the public profile fields (role, `publicName`) are
    /// merged. Answers the refusal; a refusal of the first check sets no password.
    static QCoro::Task<std::optional<QString>> invite(QString uid, Invitation invitation,
                                                      services::AccountGuard::Outside setPassword);
    /// A staff member's password reset on the same road; then the two flags again, merged.
    static QCoro::Task<std::optional<QString>> resetPassword(
        QString uid, services::AccountGuard::Outside setPassword);

    static inline const QString kSelfDemotion = services::AccountGuard::kSelfDemotion;
};

} // namespace veltora::staff
