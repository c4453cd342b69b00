/*
 * Converts a recovery code to and from the map stored in each entry of the recoveryCodes list.
 */
#include "app/services/recovery_code.h"

namespace veltora::services {

firestore::Map RecoveryCode::toMap() const
{
    return {
        {QStringLiteral("code"), code},
        {QStringLiteral("normalized"), normalized},
        {QStringLiteral("isUsed"), isUsed},
        {QStringLiteral("usedAt"), usedAt ? firestore::Value(*usedAt) : firestore::Value(nullptr)},
    };
}

RecoveryCode RecoveryCode::fromMap(const firestore::Map &entry)
{
    RecoveryCode result;
    result.code = entry.value(QStringLiteral("code")).toString();
    result.normalized = entry.value(QStringLiteral("normalized")).toString();
    result.isUsed = entry.value(QStringLiteral("isUsed")).toBool();
    const firestore::Value usedAt = entry.value(QStringLiteral("usedAt"));
    // Only a stored timestamp sets usedAt; a null or any other type leaves it empty, matching what
    // toMap writes while unused.
    if (usedAt.type() == firestore::Value::Type::Timestamp)
        result.usedAt = usedAt.toTimestamp();
    return result;
}

} // namespace veltora::services
