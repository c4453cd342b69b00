/*
 * Wraps an embedded backend for tests so a test can hold or fail document reads by path, hold or
 * fail commits by top-level collection, and fail live queries on demand. Held calls suspend until
 * release() emits released, then check again. Queries, counts and document listeners go straight
 * to the store; query listeners are also recorded so failLiveQueries can drop and notify them.
 */
#include "tests/content/gated_backend.h"

#include <QCoroSignal>

namespace veltora::test {

using namespace firestore;

GatedBackend::GatedBackend(const QString &storePath)
    : m_store(std::make_unique<EmbeddedBackend>(storePath))
{}

void GatedBackend::release(const QString &path)
{
    heldReads.remove(path);
    heldCommits.remove(path);
    emit released(path);
}

QCoro::Task<DocumentSnapshot> GatedBackend::getDocument(QString path)
{
    // A loop, because released fires for any path and this path may still be held.
    while (heldReads.contains(path))
        co_await qCoro(this, &GatedBackend::released);
    if (failingReads.contains(path))
        throw error;
    QCoro::Task<DocumentSnapshot> read = m_store->getDocument(path);
    const DocumentSnapshot snapshot = co_await read;
    co_return snapshot;
}

QCoro::Task<QuerySnapshot> GatedBackend::runQuery(QueryDefinition query)
{
    return m_store->runQuery(query);
}

QCoro::Task<qint64> GatedBackend::runCount(QueryDefinition query)
{
    return m_store->runCount(query);
}

QCoro::Task<void> GatedBackend::commit(QList<Write> writes)
{
    for (const Write &write : std::as_const(writes)) {
        // The collection is the first path segment, e.g. "users/a" gives "users".
        const QString collection = write.path.section(QLatin1Char('/'), 0, 0);
        // A held or failing collection on any write stalls or aborts the whole batch before
        // anything is committed.
        while (heldCommits.contains(collection)) {
            ++m_waitingCommits;
            co_await qCoro(this, &GatedBackend::released);
            --m_waitingCommits;
        }
        if (failingCommits.contains(collection))
            throw error;
    }
    QCoro::Task<void> write = m_store->commit(writes);
    co_await write;
}

int GatedBackend::listenDocument(const QString &path, DocumentCallback onNext, ErrorCallback onError)
{
    return m_store->listenDocument(path, std::move(onNext), std::move(onError));
}

int GatedBackend::listenQuery(const QueryDefinition &query, QueryCallback onNext,
                              ErrorCallback onError)
{
    // onError is copied, not moved, because it is also kept in m_liveQueries.
    const int id = m_store->listenQuery(query, std::move(onNext), onError);
    m_liveQueries.insert(id, {query.collectionPath(), onError});
    return id;
}

void GatedBackend::removeListener(int id)
{
    m_liveQueries.remove(id);
    m_store->removeListener(id);
}

void GatedBackend::failLiveQueries(const QString &path)
{
    // Keys are copied and rechecked because entries are removed during the loop and onError may
    // remove others.
    const QList<int> ids = m_liveQueries.keys();
    for (const int id : ids) {
        const auto it = m_liveQueries.constFind(id);
        if (it == m_liveQueries.cend() || it->collection != path)
            continue;
        // The callback is copied before the entry is erased.
        const ErrorCallback onError = it->onError;
        m_liveQueries.remove(id);
        m_store->removeListener(id);
        onError(error);
    }
}

} // namespace veltora::test
