#pragma once

#include "platform/firestore/value.h"

#include <QString>

#include <optional>

namespace veltora::signin {

/// One sign-in audit record of `admin_audit_logs`, written once by the sign-in screen and
/// never changed: exactly eight fields.
struct AuditLogEntry
{
    static inline const QString kCollection = QStringLiteral("admin_audit_logs");
    static inline const QString kDefaultName = QStringLiteral("Yetkili Yönetici");
    static inline const QString kDefaultRole = QStringLiteral("admin");
    static inline const QString kDevice = QStringLiteral("Windows Desktop");

    QString action;
    QString description;
    QString email;
    QString uid;
    std::optional<QString> adminName; ///< "Yetkili Yönetici" when not given
    std::optional<QString> role;      ///< "admin" when not given

    /// The fields to add, with a server timestamp.
    firestore::Map toMap() const;

    /// A recovery code or legacy PIN as an audit description may hold it: every letter and
    /// digit but the last two stands as "*", the rest of the shape stays ("****-**7K");
    /// a code of four symbols or fewer is masked whole.
    static QString maskCode(const QString &code);
};

} // namespace veltora::signin
