#include "write_batch.h"

#include "firestore.h"
#include "write_applier.h"

namespace veltora::firestore {

namespace {

constexpr int maxWrites = 500;

} // namespace

WriteBatch::WriteBatch(Firestore *db)
    : m_db(db)
{}

WriteBatch &WriteBatch::set(const DocumentReference &doc, const Map &data, bool merge)
{
    Firestore::checkDocumentPath(doc.path());
    Write write;
    write.kind = Write::Kind::Set;
    write.path = doc.path();
    write.data = data;
    write.merge = merge;
    WriteApplier::check(write);
    m_writes.append(write);
    return *this;
}

WriteBatch &WriteBatch::update(const DocumentReference &doc, const Map &fields)
{
    Firestore::checkDocumentPath(doc.path());
    Write write;
    write.kind = Write::Kind::Update;
    write.path = doc.path();
    write.data = fields;
    write.precondition = Write::Precondition::Exists;
    WriteApplier::check(write);
    m_writes.append(write);
    return *this;
}

WriteBatch &WriteBatch::remove(const DocumentReference &doc)
{
    Firestore::checkDocumentPath(doc.path());
    Write write;
    write.kind = Write::Kind::Delete;
    write.path = doc.path();
    m_writes.append(write);
    return *this;
}

QCoro::Task<void> WriteBatch::commit()
{
    if (m_writes.size() > maxWrites)
        throw FirestoreException(QStringLiteral("invalid-argument"),
                                 QStringLiteral("A batch holds at most %1 writes; this one has %2.")
                                     .arg(maxWrites)
                                     .arg(m_writes.size()));
    const QList<Write> writes = m_writes;
    FirestoreBackend *backend = m_db->backend();
    if (writes.isEmpty())
        co_return;
    co_await backend->commit(writes);
}

} // namespace veltora::firestore
