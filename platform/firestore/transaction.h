#pragma once

#include "platform/firestore/document_reference.h"
#include "platform/firestore/query_definition.h"

#include <QHash>

namespace veltora::firestore {

/// Optimistic transaction: reads remember the version they saw, and the commit
/// succeeds only if none of those documents changed meanwhile, whether the transaction
/// wrote them or only read them.
/// All reads must come before the first write.
class Transaction
{
public:
    explicit Transaction(Firestore *db);

    QCoro::Task<DocumentSnapshot> get(const DocumentReference &doc);
    Transaction &set(const DocumentReference &doc, const Map &data, bool merge = false);
    Transaction &update(const DocumentReference &doc, const Map &fields);
    Transaction &remove(const DocumentReference &doc);

    /// The writes with a precondition for every document read; a document read and not
    /// written is checked by a Verify write. None when the body wrote nothing.
    QList<Write> writes() const;

private:
    QPointer<Firestore> m_db; ///< guarded: reading after the database closed raises cancelled
    QHash<QString, Timestamp> m_readVersions; ///< zero: read as missing
    QList<Write> m_writes;
};

} // namespace veltora::firestore
