/*
 * Sorts an audit action string into one of four kinds by substring, and gives each kind a colour
 * and a Material icon name.
 */
#include "app/staff/audit_log_kind.h"

namespace veltora::staff {

AuditLogKind AuditLogKind::of(const QString &action)
{
    // A refused recovery-code reuse is a failed sign-in, not a success.
    if (action.contains(QLatin1String("fail")) || action.contains(QLatin1String("rejected")))
        return {Kind::Failure};
    if (action.contains(QLatin1String("qr")))
        return {Kind::Qr};
    if (action.contains(QLatin1String("pin")))
        return {Kind::Pin};
    return {Kind::Success};
}

QColor AuditLogKind::color() const
{
    switch (kind) {
    case Kind::Failure:
        return QColor(0xEF, 0x44, 0x44);
    case Kind::Qr:
        return QColor(0x22, 0xD3, 0xEE);
    case Kind::Pin:
        return QColor(0xA8, 0x55, 0xF7);
    case Kind::Success:
        // Success breaks out to the shared return after the switch.
        break;
    }
    return QColor(0x10, 0xB9, 0x81);
}

QString AuditLogKind::icon() const
{
    switch (kind) {
    case Kind::Failure:
        return QStringLiteral("warning_amber");
    case Kind::Qr:
        return QStringLiteral("qr_code");
    case Kind::Pin:
        return QStringLiteral("pin");
    case Kind::Success:
        // As in color(), Success falls through to the default after the switch.
        break;
    }
    return QStringLiteral("check_circle");
}

} // namespace veltora::staff
