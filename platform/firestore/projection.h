#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/query_definition.h"

#include <QStringList>

namespace veltora::firestore {

/// The top-level fields `names` of `doc` (those it has), read one by one: fields still
/// encoded are decoded for this call alone, so a row that shows a few fields of a large
/// document keeps neither the document's other fields nor these decoded.
Map projected(const DocumentSnapshot &doc, const QStringList &names);

/// The fields of `doc` at the field paths `paths` (those it has), each a map of its own
/// under its parents' names where it is dotted ("a.b" keeps {a: {b: ...}} alone);
/// "__name__" keeps no field.
Map selectedFields(const DocumentSnapshot &doc, const QStringList &paths);

/// `docs` as the query answers them: with only the fields it selects, when it selects.
QList<DocumentSnapshot> selectedOf(const QueryDefinition &query, QList<DocumentSnapshot> docs);

/// The top-level fields the query's selection reads (for a dotted path its first name).
QStringList selectedTopLevel(const QStringList &paths);

} // namespace veltora::firestore
