/*
 * Turns an audit entry into its eight stored fields, with defaults for a missing name or role and
 * a server-set timestamp, and masks codes before they enter a description.
 */
#include "app/signin/audit_log_entry.h"

namespace veltora::signin {

firestore::Map AuditLogEntry::toMap() const
{
    return {
        {QStringLiteral("uid"), uid},
        {QStringLiteral("email"), email},
        {QStringLiteral("adminName"), adminName.value_or(kDefaultName)},
        {QStringLiteral("role"), role.value_or(kDefaultRole)},
        {QStringLiteral("action"), action},
        {QStringLiteral("description"), description},
        {QStringLiteral("device"), kDevice},
        {QStringLiteral("timestamp"), firestore::FieldValue::serverTimestamp()},
    };
}

QString AuditLogEntry::maskCode(const QString &code)
{
    int symbols = 0;
    for (const QChar c : code)
        symbols += c.isLetterOrNumber() ? 1 : 0;
    // A short code keeps nothing in the clear.
    const int kShown = symbols > 4 ? 2 : 0;
    QString masked = code;
    int seen = 0;
    for (QChar &c : masked) {
        if (!c.isLetterOrNumber())
            continue;
        // Example: "ABCD-EF7K" has eight symbols, so its first six become "*" and "****-**7K"
        // remains; "12AB" has four and is masked whole. Dashes and other punctuation are never
        // counted or changed.
        if (seen++ < symbols - kShown)
            c = QLatin1Char('*');
    }
    return masked;
}

} // namespace veltora::signin
