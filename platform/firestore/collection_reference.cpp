/*
 * A collection reference is a Query over every document directly in one collection path. It also
 * offers helpers that name documents inside that collection and add a new one with a generated id.
 */
#include "platform/firestore/collection_reference.h"

#include "platform/firestore/firestore.h"
#include "platform/firestore/write_builder.h"

namespace veltora::firestore {

namespace {

/// The query of every document of the collection at `path`.
QueryDefinition wholeCollectionQuery(const QString &path)
{
    QueryDefinition definition;
    // "users/u1/posts" gives parent "users/u1" and id "posts". A path without a slash, such as
    // "users", gives only the id and leaves the parent empty.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        definition.collectionId = path;
    } else {
        definition.parentPath = path.left(slash);
        definition.collectionId = path.mid(slash + 1);
    }
    return definition;
}

} // namespace

CollectionReference::CollectionReference(Firestore *db, const QString &path)
    : Query(db, wholeCollectionQuery(path))
    , m_path(path)
{}

QString CollectionReference::id() const
{
    return m_path.section(QLatin1Char('/'), -1);
}

DocumentReference CollectionReference::doc() const
{
    return DocumentReference(m_db, m_path + QLatin1Char('/') + Firestore::generateId());
}

DocumentReference CollectionReference::doc(const QString &relativePath) const
{
    const QString path = m_path + QLatin1Char('/') + relativePath;
    // The joined path is checked, so relativePath may hold slashes but must end on a document.
    Firestore::checkDocumentPath(path);
    return DocumentReference(m_db, path);
}

QCoro::Task<DocumentReference> CollectionReference::add(const Map &data) const
{
    Firestore::checkCollectionPath(m_path);
    // A guarded pointer is taken before the coroutine suspends, and the returned reference is
    // built from it after the commit.
    const QPointer<Firestore> db = m_db;
    const QString path = m_path + QLatin1Char('/') + Firestore::generateId();
    // a named list: GCC 12 destroys temporaries in co_await twice
    const QList<Write> writes{WriteBuilder::set(path, data)};
    co_await Firestore::liveBackend(db)->commit(writes);
    co_return DocumentReference(db, path);
}

} // namespace veltora::firestore
