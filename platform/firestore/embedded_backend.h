#pragma once

#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore_backend.h"

#include <QHash>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace veltora::firestore {

/// The document database in one SQLite file in the per-user data folder. A worker
/// thread owns the connection and does all SQLite work; results and listener
/// deliveries come back to the thread that owns this object. Other programs that open
/// the same file see each other's commits within a poll interval.
class EmbeddedBackend : public FirestoreBackend
{
    Q_OBJECT
public:
    /// How often the file is checked for commits of other connections.
    static constexpr int pollIntervalMs = 50;

    /// Opens (or creates) the store; waits for the worker to open it, so this belongs
    /// to start-up. Raises FirestoreException naming the file when it cannot be used; a
    /// file that is not a store of this program, or of a newer one, is left untouched.
    explicit EmbeddedBackend(const QString &path = defaultPath(), QObject *parent = nullptr);
    ~EmbeddedBackend() override;

    /// Checks an existing store file for damage and brings an older layout up to date,
    /// blocking; run it off the UI thread before the backend is made, which then opens
    /// the file without checking it again. Raises FirestoreException as the constructor.
    static void prepare(const QString &path) { EmbeddedStore::prepare(path); }

    /// The setting "store/path", else `veltora_store.db` in the per-user data folder.
    static QString defaultPath();
    QString path() const { return m_path; }

    QCoro::Task<DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<QuerySnapshot> runQuery(QueryDefinition query) override;
    QCoro::Task<qint64> runCount(QueryDefinition query) override;
    QCoro::Task<void> commit(QList<Write> writes) override;

    int listenDocument(const QString &path, DocumentCallback onNext, ErrorCallback onError) override;
    int listenQuery(const QueryDefinition &query, QueryCallback onNext,
                    ErrorCallback onError) override;
    void removeListener(int id) override;

private:
    struct Callbacks
    {
        DocumentCallback onDocument;
        QueryCallback onQuery;
        ErrorCallback onError;
    };

    int startListener(Callbacks callbacks,
                      std::function<EmbeddedStore::Delivery(EmbeddedStore &, int)> add);
    /// Called on the worker: hands deliveries to this object's thread, in order.
    void post(const QList<EmbeddedStore::Delivery> &deliveries);
    void deliver(const QList<EmbeddedStore::Delivery> &deliveries);
    void poll();

    QString m_path;
    QThreadPool m_worker;
    std::unique_ptr<EmbeddedStore> m_store;
    QHash<int, Callbacks> m_listeners;
    int m_nextListenerId = 0;
    QTimer m_pollTimer;
    bool m_polling = false;
};

} // namespace veltora::firestore
