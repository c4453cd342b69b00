#pragma once

#include "platform/firestore/query_definition.h"

#include <optional>

namespace veltora::firestore {

/// Applies one write to a document's current fields, the same way in every backend.
class WriteApplier
{
public:
    /// `current` is the stored document (nullopt: missing). Answers the new fields, or
    /// nullopt when the document is deleted. Raises not-found for an update of a
    /// missing document and invalid-argument for malformed data or field paths.
    /// Transforms (server timestamp, increment, array union/remove, field delete) are
    /// resolved here; `serverTime` is the commit's time.
    static std::optional<Map> apply(const std::optional<Map> &current, const Write &write,
                                    const Timestamp &serverTime);

    /// Checks a write before it is sent, as if applied to an empty document: field names and
    /// paths, where transforms stand, size and depth limits. Raises invalid-argument.
    static void check(const Write &write);

    /// Splits a dotted field path into segments; raises invalid-argument on empty segments.
    static QStringList splitFieldPath(const QString &fieldPath);
};

} // namespace veltora::firestore
