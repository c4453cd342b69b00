#pragma once

#include "platform/auth/auth_types.h"
#include "platform/firestore/value.h"

#include <QMap>
#include <QString>

#include <optional>

namespace veltora::session {

/// Reads a profile document `users/{uid}` with the defaults every reader of the panel
/// assumes. Flags count only when they hold the boolean `true`; a field of another
/// type reads as absent.
class UserProfile
{
public:
    UserProfile() = default;
    explicit UserProfile(const firestore::Map &data);

    const firestore::Map &data() const { return m_data; }

    /// The role text exactly as stored, or nothing when `role` is absent or not text.
    std::optional<QString> storedRole() const;
    /// The role with the dashboard's default "user" when it is absent or not text.
    QString role() const;
    /// Whether the role is exactly "admin" or "yonetici".
    bool mayUsePanel() const;

    /// The module titles whose value in `permissions` is exactly `true`.
    QMap<QString, bool> permissions() const;
    bool hasPermission(const QString &moduleTitle) const;

    /// The name shown in the panel: `displayName` when it is not blank after trimming,
    /// else the account's own display name, else the part of the account's e-mail
    /// address before "@", else "Yönetici". Answers the chosen name trimmed.
    QString displayName(const auth::AuthUser &account) const;

    bool needs2faVerification() const { return isTrue(QStringLiteral("needs2faVerification")); }
    bool mustChangePassword() const { return isTrue(QStringLiteral("mustChangePassword")); }
    bool isFirstLogin() const { return isTrue(QStringLiteral("isFirstLogin")); }
    bool securityPinUsed() const { return isTrue(QStringLiteral("securityPinUsed")); }

    /// The stored recovery codes; empty when absent or not a list.
    firestore::Array recoveryCodes() const;
    /// The older emergency code as text (a number reads as its digits), if any.
    std::optional<QString> securityPin() const;
    QString adminQuickNotes() const { return text(QStringLiteral("adminQuickNotes")); }
    QString fcmToken() const { return text(QStringLiteral("fcmToken")); }

private:
    bool isTrue(const QString &key) const;
    QString text(const QString &key) const;

    firestore::Map m_data;
};

} // namespace veltora::session
