/*
 * Formats staff-screen times as "dd/MM/yyyy HH:mm", and a stored value only when it holds a
 * timestamp.
 */
#include "app/staff/accounts/staff_time_format.h"

namespace veltora::staff {

QString StaffTimeFormat::format(const firestore::Timestamp &timestamp)
{
    return timestamp.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString StaffTimeFormat::format(const firestore::Value &value, const QString &missing)
{
    // Any other type, a missing field included, answers `missing`.
    if (value.type() != firestore::Value::Type::Timestamp)
        return missing;
    return format(value.toTimestamp());
}

} // namespace veltora::staff
