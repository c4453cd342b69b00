#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/query_definition.h"

namespace veltora::firestore {

/// The database's query semantics over documents held in memory. Backends that can
/// narrow a query with an index still use this for the final word.
class QueryEvaluator
{
public:
    /// Raises invalid-argument for a query the database refuses (for example an
    /// inequality field that is not the first orderBy, more than one not-in, an empty
    /// or over-long `in` list).
    static void validate(const QueryDefinition &query);

    /// The ordering actually applied: explicit orderBy, then an inequality field first
    /// when it is not ordered explicitly, then the document name in the direction of
    /// the last orderBy.
    static QList<OrderBy> effectiveOrder(const QueryDefinition &query);

    /// Whether the document belongs to the query's collection (or collection group).
    static bool inScope(const QueryDefinition &query, const QString &documentPath);
    /// Whether the document passes the filter and has every orderBy field.
    static bool matches(const QueryDefinition &query, const DocumentSnapshot &doc);
    /// Negative, zero or positive by the effective order.
    static int compare(const QueryDefinition &query, const DocumentSnapshot &a,
                       const DocumentSnapshot &b);
    /// Filters, sorts and limits a set of candidate documents.
    static QList<DocumentSnapshot> apply(const QueryDefinition &query, QList<DocumentSnapshot> docs);

    /// The value at a dotted field path ("a.b.c"); "__name__" answers a reference to
    /// the document. Missing: std::nullopt.
    static std::optional<Value> fieldValue(const DocumentSnapshot &doc, const QString &fieldPath);
};

} // namespace veltora::firestore
