#include "platform/firestore/transaction.h"

#include "platform/firestore/firestore.h"
#include "platform/firestore/write_builder.h"

namespace veltora::firestore {

Transaction::Transaction(Firestore *db)
    : m_db(db)
{}

QCoro::Task<DocumentSnapshot> Transaction::get(const DocumentReference &doc)
{
    const QString path = doc.path();
    Firestore::checkDocumentPath(path);
    if (!m_writes.isEmpty())
        throw FirestoreException(QStringLiteral("invalid-argument"),
                                 QStringLiteral("Bir işlem bütün okumalarını ilk yazmasından "
                                                "önce yapmalı."));
    const DocumentSnapshot snapshot = co_await Firestore::liveBackend(m_db)->getDocument(path);
    const Timestamp version = snapshot.exists() ? snapshot.updateTime() : Timestamp();
    auto seen = m_readVersions.constFind(path);
    if (seen != m_readVersions.cend() && *seen != version)
        throw FirestoreException(QStringLiteral("aborted"),
                                 QStringLiteral("\"%1\" belgesi işlem sırasında değişti.").arg(path));
    m_readVersions.insert(path, version);
    co_return snapshot;
}

Transaction &Transaction::set(const DocumentReference &doc, const Map &data, bool merge)
{
    m_writes.append(WriteBuilder::set(doc.path(), data, merge));
    return *this;
}

Transaction &Transaction::update(const DocumentReference &doc, const Map &fields)
{
    m_writes.append(WriteBuilder::update(doc.path(), fields));
    return *this;
}

Transaction &Transaction::remove(const DocumentReference &doc)
{
    m_writes.append(WriteBuilder::remove(doc.path()));
    return *this;
}

QList<Write> Transaction::writes() const
{
    QList<Write> out = m_writes;
    QSet<QString> guarded;
    for (Write &w : out) {
        auto read = m_readVersions.constFind(w.path);
        if (read == m_readVersions.cend() || guarded.contains(w.path))
            continue;
        // The first write of a document read guards the version the transaction saw.
        w.precondition = Write::Precondition::UpdateTime;
        w.updateTime = *read;
        guarded.insert(w.path);
    }
    if (out.isEmpty())
        return out; // a transaction that writes nothing commits nothing
    // A document only read decided the writes as much as one written: the commit checks
    // that it is still as read (a role read beside the write it allows, for instance).
    for (auto read = m_readVersions.cbegin(); read != m_readVersions.cend(); ++read) {
        if (guarded.contains(read.key()))
            continue;
        Write verify;
        verify.kind = Write::Kind::Verify;
        verify.path = read.key();
        verify.precondition = Write::Precondition::UpdateTime;
        verify.updateTime = read.value();
        out.append(verify);
    }
    return out;
}

} // namespace veltora::firestore
