#pragma once

#include "platform/firestore/value.h"

#include <QString>

namespace veltora::staff {

/// A stored value as the storefront lists show it: texts and numbers as they are.
class StoredValueText
{
public:
    static QString plain(const firestore::Value &value);
};

} // namespace veltora::staff
