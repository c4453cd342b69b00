#pragma once

#include "platform/firestore/value.h"

#include <QString>

namespace veltora::members {

/// The Turkish label of a member's exam key in an exam-change request.
class ExamLabel
{
public:
    /// The label of a known key (compared lower-cased and trimmed), "Belirtilmemiş" for
    /// a missing or blank key, else the stored text upper-cased.
    static QString of(const firestore::Value &key);
};

} // namespace veltora::members
