#pragma once

#include "platform/firestore/value.h"

#include <QString>

namespace veltora::staff {

/// The staff screens' time text: local time as "dd/MM/yyyy HH:mm".
class StaffTimeFormat
{
public:
    static QString format(const firestore::Timestamp &timestamp);
    /// A stored timestamp's text, or `missing` when the value holds none.
    static QString format(const firestore::Value &value, const QString &missing);
};

} // namespace veltora::staff
