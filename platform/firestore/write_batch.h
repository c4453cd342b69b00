#pragma once

#include "platform/firestore/document_reference.h"
#include "platform/firestore/query_definition.h"

namespace veltora::firestore {

/// Up to 500 writes committed atomically.
class WriteBatch
{
public:
    explicit WriteBatch(Firestore *db);

    WriteBatch &set(const DocumentReference &doc, const Map &data, bool merge = false);
    WriteBatch &update(const DocumentReference &doc, const Map &fields);
    WriteBatch &remove(const DocumentReference &doc);
    int size() const { return int(m_writes.size()); }

    /// Raises invalid-argument for more than 500 writes; nothing is written then.
    QCoro::Task<void> commit();

private:
    QPointer<Firestore> m_db; ///< guarded: committing after the database closed raises cancelled
    QList<Write> m_writes;
};

} // namespace veltora::firestore
