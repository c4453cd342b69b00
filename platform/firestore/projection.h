#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QStringList>

namespace veltora::firestore {

/// The top-level fields `names` of `doc` (those it has), read one by one: fields still
/// encoded are decoded for this call alone, so a row that shows a few fields of a large
/// document keeps neither the document's other fields nor these decoded.
Map projected(const DocumentSnapshot &doc, const QStringList &names);

} // namespace veltora::firestore
