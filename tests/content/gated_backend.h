#pragma once

#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore_backend.h"

#include <QHash>
#include <QSet>

#include <memory>

namespace veltora::test {

/// The embedded store with switches for the screens' failure roads: commits to the
/// collections in `failingCommits` raise `error`; reads of the documents in `heldReads`
/// and commits to the collections in `heldCommits` wait until release() lets them
/// through; reads of `failingReads` raise `error`.
class GatedBackend : public firestore::FirestoreBackend
{
    Q_OBJECT

public:
    explicit GatedBackend(const QString &storePath);

    QSet<QString> failingCommits;
    QSet<QString> failingReads;
    QSet<QString> heldReads;
    QSet<QString> heldCommits;
    firestore::FirestoreException error{QStringLiteral("unavailable"),
                                        QStringLiteral("Sunucuya ulaşılamıyor.")};

    /// Lets the held read of the document `path`, or the held commits to the collection
    /// `path`, go on.
    void release(const QString &path);
    /// The commits that wait at the gate now.
    int waitingCommits() const { return m_waitingCommits; }
    /// Ends the live queries on the collection `path` with `error`, as a listener that
    /// fails after its first results does.
    void failLiveQueries(const QString &path);

    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<firestore::QuerySnapshot> runQuery(firestore::QueryDefinition query) override;
    QCoro::Task<qint64> runCount(firestore::QueryDefinition query) override;
    QCoro::Task<void> commit(QList<firestore::Write> writes) override;
    int listenDocument(const QString &path, firestore::DocumentCallback onNext,
                       firestore::ErrorCallback onError) override;
    int listenQuery(const firestore::QueryDefinition &query, firestore::QueryCallback onNext,
                    firestore::ErrorCallback onError) override;
    void removeListener(int id) override;

signals:
    void released(const QString &path);

private:
    std::unique_ptr<firestore::EmbeddedBackend> m_store;
    int m_waitingCommits = 0;
    struct LiveQuery
    {
        QString collection;
        firestore::ErrorCallback onError;
    };
    QHash<int, LiveQuery> m_liveQueries;
};

} // namespace veltora::test
