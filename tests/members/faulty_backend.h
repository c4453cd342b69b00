#pragma once

#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore_backend.h"
#include "platform/firestore/live_count.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace veltora::test {

/// The embedded store with scripted query failures: queries (one-time and live) on the
/// collections named in `failing` raise `error` instead of answering.
class FaultyBackend : public firestore::FirestoreBackend, public firestore::LiveCountSource
{
    Q_OBJECT

public:
    explicit FaultyBackend(const QString &storePath);

    QSet<QString> failing;
    firestore::FirestoreException error{QStringLiteral("failed-precondition"), QString()};

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<firestore::QuerySnapshot> runQuery(firestore::QueryDefinition query) override;
    QCoro::Task<qint64> runCount(firestore::QueryDefinition query) override;
    QCoro::Task<void> commit(QList<firestore::Write> writes) override;
    int listenDocument(const QString &path, firestore::DocumentCallback onNext,
                       firestore::ErrorCallback onError) override;
    int listenQuery(const firestore::QueryDefinition &query, firestore::QueryCallback onNext,
                    firestore::ErrorCallback onError) override;
    int listenCount(const firestore::QueryDefinition &query, firestore::CountCallback onNext,
                    firestore::ErrorCallback onError) override;
    void removeListener(int id) override;

    /// The query listeners of the store on `collectionId` that are not removed yet.
    int listening(const QString &collectionId) const;

private:
    std::unique_ptr<firestore::EmbeddedBackend> m_store;
    QSet<int> m_failed; ///< ids of failed listeners (negative, apart from the store's)
    int m_nextFailed = -1;
    QHash<int, QString> m_listening; ///< the store's query listeners, by id: their collection
};

} // namespace veltora::test
