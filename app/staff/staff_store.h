#pragma once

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

    /// Replaces the account's whole `permissions` map.
    static QCoro::Task<void> updatePermissions(QString uid, QMap<QString, bool> permissions);

    /// Why the viewer may not demote the account, or none when he may: nobody demotes
    /// himself, and the last head manager stays, so that the panel is never locked.
    static QCoro::Task<std::optional<QString>> demotionRefusal(QString uid, QString viewerUid);
    /// Demotes the account to an ordinary member: `role` = `user` and `permissions` removed
    /// in one update, then the public profile's `role`. Checks demotionRefusal() first and
    /// answers its text without writing anything when it refuses; none when demoted.
    static QCoro::Task<std::optional<QString>> demote(QString uid, QString viewerUid);

    /// The invitation's profile fields, merged: name, address, role, permissions and the
    /// two flags that ask for a permanent password at the next sign-in.
    static QCoro::Task<void> writeInvitedProfile(QString uid, QString displayName, QString email,
                                                 QString role, QMap<QString, bool> permissions);
    /// The invitation's public profile fields, merged.
    static QCoro::Task<void> writePublicProfile(QString uid, QString role, QString displayName);
    /// After a password reset: the two flags again, merged.
    static QCoro::Task<void> markPasswordReset(QString uid);

    static inline const QString kSelfDemotion = QStringLiteral(
        "Kendi yönetici yetkinizi geri alamazsınız; bu işlem sizi panelden "
        "çıkarır.");
    static inline const QString kLastHeadManager = QStringLiteral(
        "Son tam yetkili yöneticinin yetkisi geri alınamaz; önce başka bir "
        "tam yetkili yönetici tanımlayın.");
};

} // namespace veltora::staff
