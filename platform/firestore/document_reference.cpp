#include "platform/firestore/document_reference.h"

#include "platform/firestore/collection_reference.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/write_builder.h"

namespace veltora::firestore {

DocumentReference::DocumentReference(Firestore *db, const QString &path)
    : m_db(db)
    , m_path(path)
{}

Firestore *DocumentReference::firestore() const
{
    return m_db.data();
}

QString DocumentReference::id() const
{
    return m_path.section(QLatin1Char('/'), -1);
}

CollectionReference DocumentReference::parent() const
{
    return CollectionReference(m_db, m_path.section(QLatin1Char('/'), 0, -2));
}

CollectionReference DocumentReference::collection(const QString &relativePath) const
{
    const QString path = m_path + QLatin1Char('/') + relativePath;
    Firestore::checkCollectionPath(path);
    return CollectionReference(m_db, path);
}

// Member coroutines copy what they need before their first suspension: the reference may
// be a temporary that is gone when the backend answers. A reference whose database is gone
// raises cancelled. Writes go in a named list: GCC 12 destroys temporaries in co_await
// twice.

QCoro::Task<DocumentSnapshot> DocumentReference::get() const
{
    Firestore::checkDocumentPath(m_path);
    co_return co_await Firestore::liveBackend(m_db)->getDocument(m_path);
}

QCoro::Task<void> DocumentReference::set(const Map &data, bool merge) const
{
    const QList<Write> writes{WriteBuilder::set(m_path, data, merge)};
    co_await Firestore::liveBackend(m_db)->commit(writes);
}

QCoro::Task<void> DocumentReference::update(const Map &fields) const
{
    const QList<Write> writes{WriteBuilder::update(m_path, fields)};
    co_await Firestore::liveBackend(m_db)->commit(writes);
}

QCoro::Task<void> DocumentReference::remove() const
{
    const QList<Write> writes{WriteBuilder::remove(m_path)};
    co_await Firestore::liveBackend(m_db)->commit(writes);
}

ListenerRegistration DocumentReference::addSnapshotListener(
    QObject *context, std::function<void(const DocumentSnapshot &)> onNext,
    std::function<void(const FirestoreException &)> onError) const
{
    Firestore::checkDocumentPath(m_path);
    FirestoreBackend *backend = Firestore::liveBackend(m_db);
    const int id = backend->listenDocument(m_path, ListenerRegistration::guarded(context, onNext),
                                           ListenerRegistration::guarded(context, onError));
    return ListenerRegistration::tiedTo(backend, id, context);
}

} // namespace veltora::firestore
