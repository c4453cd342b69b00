#pragma once

#include "platform/firestore/value.h"

#include <QString>

#include <optional>

namespace veltora::services {

/// One single-use recovery code of an account, as stored in the list `recoveryCodes`.
struct RecoveryCode
{
    QString code;       ///< as shown: four symbols, "-", four symbols
    QString normalized; ///< the eight symbols
    bool isUsed = false;
    std::optional<firestore::Timestamp> usedAt;

    /// {"code", "normalized", "isUsed", "usedAt"}; usedAt is null while unused.
    firestore::Map toMap() const;
    /// Reads an entry; missing keys take their defaults.
    static RecoveryCode fromMap(const firestore::Map &entry);

    bool operator==(const RecoveryCode &) const = default;
};

} // namespace veltora::services
