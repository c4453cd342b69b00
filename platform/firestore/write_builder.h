#pragma once

#include "platform/firestore/query_definition.h"

namespace veltora::firestore {

/// Builds the writes that references, batches and transactions send, checked before
/// anything leaves: each raises invalid-argument for a malformed document path or data.
class WriteBuilder
{
public:
    static Write set(const QString &path, const Map &data, bool merge = false);
    /// An update of a document that must exist; `fields` has dotted field paths as keys.
    static Write update(const QString &path, const Map &fields);
    static Write remove(const QString &path);
};

} // namespace veltora::firestore
