#pragma once

#include "platform/firestore/collection_reference.h"
#include "platform/firestore/document_reference.h"
#include "platform/firestore/firestore_backend.h"
#include "platform/firestore/query.h"
#include "platform/firestore/transaction.h"
#include "platform/firestore/write_batch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace veltora::firestore {

/// The document database client: paths, batches and transactions over one backend.
class Firestore : public QObject
{
    Q_OBJECT
public:
    explicit Firestore(std::unique_ptr<FirestoreBackend> backend, QObject *parent = nullptr);
    ~Firestore() override;

    /// The process-wide default database; null until the application sets one.
    static Firestore *instance();
    static void setInstance(Firestore *db);

    CollectionReference collection(const QString &path);
    DocumentReference doc(const QString &path);
    Query collectionGroup(const QString &collectionId);
    WriteBatch batch();

    /// Before the n-th retry a transaction waits retryInitialDelayMs * 2^(n-1), at most
    /// retryLongestDelayMs, give or take half of that at random.
    static constexpr int retryInitialDelayMs = 20;
    static constexpr int retryLongestDelayMs = 1000;
    /// How long a transaction keeps trying when documents it read keep changing.
    static constexpr int retryTimeLimitMs = 10000;

    /// Runs `body` and commits its writes; tries again when a document it read changed
    /// before the commit, after a pause that grows with each attempt, until `timeLimitMs`
    /// have passed (and at most `maxAttempts` times when that is above 0). A transaction
    /// that still cannot commit raises its code with a message that says so; other
    /// errors are raised as they come.
    QCoro::Task<void> runTransaction(std::function<QCoro::Task<void>(Transaction &)> body,
                                     int maxAttempts = 0, int timeLimitMs = retryTimeLimitMs);

    FirestoreBackend *backend() const { return m_backend.get(); }

    /// The backend of `db`; raises cancelled when the database is gone (closed while an
    /// operation was under way, e.g. when the program quits during a write).
    static FirestoreBackend *liveBackend(const QPointer<Firestore> &db);

    /// A new document id: 20 characters from [A-Za-z0-9], secure random source.
    static QString generateId();
    /// Raises invalid-argument unless `path` names a document (even number of valid segments).
    static void checkDocumentPath(const QString &path);
    /// Raises invalid-argument unless `path` names a collection (odd number of valid segments).
    static void checkCollectionPath(const QString &path);

private:
    std::unique_ptr<FirestoreBackend> m_backend;
};

} // namespace veltora::firestore
