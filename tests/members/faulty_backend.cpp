/*
 * Wraps an embedded store and forwards every call to it, except queries on the collections in
 * `failing`. For those, one-time queries throw `error`, and live query and count listeners get
 * negative ids whose error callback fires on a later event-loop turn. The store's query listeners
 * are tracked by collection, so listening() counts those still registered. removeListener drops a
 * failed id without touching the store.
 */
#include "tests/members/faulty_backend.h"

#include <QTimer>

#include <algorithm>

namespace veltora::test {

using namespace firestore;

FaultyBackend::FaultyBackend(const QString &storePath)
    : m_store(std::make_unique<EmbeddedBackend>(storePath))
{}

QCoro::Task<DocumentSnapshot> FaultyBackend::getDocument(QString path)
{
    return m_store->getDocument(path);
}

QCoro::Task<QuerySnapshot> FaultyBackend::runQuery(QueryDefinition query)
{
    // This is not a coroutine, so the exception leaves the call itself, not the returned task.
    if (failing.contains(query.collectionId))
        throw error;
    return m_store->runQuery(query);
}

QCoro::Task<qint64> FaultyBackend::runCount(QueryDefinition query)
{
    return m_store->runCount(query);
}

QCoro::Task<void> FaultyBackend::commit(QList<Write> writes)
{
    return m_store->commit(writes);
}

int FaultyBackend::listenDocument(const QString &path, DocumentCallback onNext,
                                  ErrorCallback onError)
{
    return m_store->listenDocument(path, std::move(onNext), std::move(onError));
}

int FaultyBackend::listenQuery(const QueryDefinition &query, QueryCallback onNext,
                               ErrorCallback onError)
{
    if (!failing.contains(query.collectionId)) {
        const int id = m_store->listenQuery(query, std::move(onNext), std::move(onError));
        m_listening.insert(id, query.collectionId);
        return id;
    }
    // Failed ids count down from -1: -1, -2 and so on.
    const int id = m_nextFailed--;
    m_failed.insert(id);
    // Like a server's refusal: reported after the listener was set up.
    QTimer::singleShot(0, this, [this, id, onError, e = error] {
        if (m_failed.contains(id) && onError)
            onError(e);
    });
    return id;
}

int FaultyBackend::listenCount(const QueryDefinition &query, CountCallback onNext,
                               ErrorCallback onError)
{
    if (!failing.contains(query.collectionId))
        return m_store->listenCount(query, std::move(onNext), std::move(onError));
    // Fails as the query does.
    return listenQuery(query, {}, std::move(onError));
}

void FaultyBackend::removeListener(int id)
{
    // Failed ids never reached the store, so removing one only cancels its pending error.
    if (m_failed.remove(id))
        return;
    m_listening.remove(id);
    m_store->removeListener(id);
}

int FaultyBackend::listening(const QString &collectionId) const
{
    return int(std::count(m_listening.cbegin(), m_listening.cend(), collectionId));
}

} // namespace veltora::test
