#pragma once

#include "platform/firestore/value.h"

#include <QString>

namespace veltora::content {

/// One question-and-answer card of a quick-info deck.
struct FlashInfo
{
    QString id;
    QString question; ///< the front
    QString answer;   ///< the back

    /// Reads a stored card; a missing text is empty. Raises std::runtime_error when a
    /// present `id`, `question` or `answer` is not a text.
    static FlashInfo fromMap(const firestore::Map &map);
    firestore::Map toMap() const;

    bool operator==(const FlashInfo &) const = default;
};

} // namespace veltora::content
