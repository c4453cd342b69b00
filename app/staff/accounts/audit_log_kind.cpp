/*
 * Sorts an audit action string into one of four kinds by substring checks, and maps each kind to a
 * theme colour and a Material icon name.
 */
#include "app/staff/accounts/audit_log_kind.h"

#include "app/ui/theme.h"

namespace veltora::staff {

// The checks run in order and the first match wins: for example, "qr_fail" contains both "qr" and
// "fail" and becomes Failure, not Qr. Matching is case-sensitive.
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
        return ui::Theme::red();
    case Kind::Qr:
        return ui::Theme::cyan();
    case Kind::Pin:
        return ui::Theme::purple();
    case Kind::Success:
        break;
    }
    // Success breaks out of the switch to reach this green return, as does any value outside the
    // enum.
    return ui::Theme::green();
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
        break;
    }
    return QStringLiteral("check_circle");
}

} // namespace veltora::staff
