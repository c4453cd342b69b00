/*
 * Collects writes that WriteBuilder has already checked and commits them to the live backend in
 * one call. Each adding method appends one write and returns the batch for chaining; commit()
 * enforces the write cap before anything is sent.
 */
#include "platform/firestore/write_batch.h"

#include "platform/firestore/firestore.h"
#include "platform/firestore/write_builder.h"

namespace veltora::firestore {

namespace {

// The cap a single commit may carry.
constexpr int maxWrites = 500;

} // namespace

WriteBatch::WriteBatch(Firestore *db)
    : m_db(db)
{}

WriteBatch &WriteBatch::set(const DocumentReference &doc, const Map &data, bool merge)
{
    m_writes.append(WriteBuilder::set(doc.path(), data, merge));
    return *this;
}

WriteBatch &WriteBatch::update(const DocumentReference &doc, const Map &fields)
{
    m_writes.append(WriteBuilder::update(doc.path(), fields));
    return *this;
}

WriteBatch &WriteBatch::remove(const DocumentReference &doc)
{
    m_writes.append(WriteBuilder::remove(doc.path()));
    return *this;
}

QCoro::Task<void> WriteBatch::commit()
{
    // An oversized batch raises before the backend is reached, so none of its writes land.
    if (m_writes.size() > maxWrites)
        throw FirestoreException(QStringLiteral("invalid-argument"),
                                 QStringLiteral(
                                     "Bir toplu yazma en fazla %1 yazma tutar; bunda %2 var.")
                                     .arg(maxWrites)
                                     .arg(m_writes.size()));
    // The commit sends the writes as they stand now; writes added to the batch after this do not
    // join it.
    const QList<Write> writes = m_writes;
    // An empty batch completes without reaching the backend.
    if (writes.isEmpty())
        co_return;
    FirestoreBackend *backend = Firestore::liveBackend(m_db);
    co_await backend->commit(writes);
}

} // namespace veltora::firestore
