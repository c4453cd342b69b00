#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QList>
#include <QStringList>

namespace veltora::firestore {

/// Figures over the documents of a query that a store can work out from its index rows
/// alone: sums of number fields and the few documents highest in one of them. A field
/// counts as Value::toInt reads it: 0 when missing or not a number, doubles truncated.
struct TotalsRequest
{
    QStringList summed;      ///< field paths (dotted) whose values are summed
    QString rankedBy;        ///< the field path that ranks the documents, highest first
    int ranked = 0;          ///< how many of the highest documents are kept
    QStringList rankedFields; ///< the top-level fields the kept documents hold
};

struct Totals
{
    qint64 documents = 0;
    QList<qint64> sums; ///< in the order of TotalsRequest::summed
    /// Highest first; documents of equal value in name order.
    QList<DocumentSnapshot> ranked;

    /// Same figures, and the same documents ranked with the same fields.
    bool operator==(const Totals &other) const;
};

/// The totals of `documents` (in the query's order, which breaks ties), reading each of
/// them: what a store without an index for them answers, and the measure of one that has.
Totals totalsOf(const QList<DocumentSnapshot> &documents, const TotalsRequest &request);

/// The top-level fields that totalsOf reads of each document.
QStringList totalsFields(const TotalsRequest &request);

} // namespace veltora::firestore
