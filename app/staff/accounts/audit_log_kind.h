#pragma once

#include <QColor>
#include <QString>

namespace veltora::staff {

/// How the audit-log viewer shows a sign-in record, by its `action`: a failure or a refusal
/// in red with a warning icon, a QR sign-in in cyan, a PIN in purple, anything else as a
/// success in green. The colour tints the icon's circle and the row's border.
struct AuditLogKind
{
    enum class Kind { Failure, Qr, Pin, Success };

    Kind kind = Kind::Success;

    /// A missing action reads as "login_success".
    static AuditLogKind of(const QString &action);

    QColor color() const;
    QString icon() const; ///< Material icon name
};

} // namespace veltora::staff
