#pragma once

#include "document_snapshot.h"
#include "firestore_exception.h"
#include "query_definition.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct sqlite3;

namespace veltora::firestore {

/// The SQLite side of the embedded backend: documents, a field index for queries, a
/// change log that lets every connection to the file see each other's commits, and
/// the state of live listeners. Not thread-safe: one worker thread owns an instance
/// and makes every call.
class EmbeddedStore
{
public:
    /// The layout of the tables this class keeps; PRAGMA user_version of the file.
    static constexpr int schemaVersion = 1;
    /// Index keys are cut to this many bytes; longer values are still found, and the
    /// final word on a candidate is the query evaluator's.
    static constexpr int indexKeyLimit = 256;

    /// One listener's news: a snapshot or an error that ends the listener.
    struct Delivery
    {
        int id = 0;
        DocumentSnapshot document;
        QuerySnapshot query;
        std::optional<FirestoreException> error;
    };

    EmbeddedStore() = default;
    ~EmbeddedStore();
    EmbeddedStore(const EmbeddedStore &) = delete;
    EmbeddedStore &operator=(const EmbeddedStore &) = delete;

    /// Opens the file, creating it and its tables when needed. A file that is not a
    /// database, or that a newer version of the program laid out, raises
    /// failed-precondition naming the file, which is then left untouched.
    void open(const QString &path);
    void close();
    QString path() const { return m_path; }

    DocumentSnapshot getDocument(const QString &path);
    QList<DocumentSnapshot> runQuery(const QueryDefinition &query);
    qint64 runCount(const QueryDefinition &query);
    /// All writes in one SQLite transaction, or none of them.
    void commit(const QList<Write> &writes);

    Delivery addDocumentListener(int id, const QString &path);
    Delivery addQueryListener(int id, const QueryDefinition &query);
    void removeListener(int id);
    bool hasListeners() const { return !m_listeners.isEmpty(); }
    /// Whether another connection has committed since the last call.
    bool changedElsewhere();
    /// Re-evaluates the listeners whose documents were written since the last call and
    /// answers those whose results changed, in listener order.
    QList<Delivery> refresh();

private:
    struct Stored
    {
        Map fields;
        qint64 createTime = 0;
        qint64 updateTime = 0;
    };
    struct Listener
    {
        bool isQuery = false;
        QString path;
        QueryDefinition query;
        QList<QPair<QString, qint64>> seen; ///< (path, update time) of the last delivery
    };
    struct Change
    {
        QString collection;
        QString collectionId;
    };

    /// `forReplace`: the content is not needed, so a damaged one does not matter.
    std::optional<Stored> load(const QString &path, bool forReplace = false);
    void save(const QString &path, const Stored &doc);
    void erase(const QString &path);
    qint64 nextCommitTime();
    QList<DocumentSnapshot> queryInTransaction(const QueryDefinition &query);
    DocumentSnapshot documentInTransaction(const QString &path);
    /// Checks and registers a listener; answers its first delivery, or the error.
    Delivery addListener(int id, const Listener &listener);
    std::optional<Delivery> evaluate(int id, Listener &listener, bool first);
    void requireOpen() const;
    qint64 lastSequence();

    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_dataVersion = -1;
    qint64 m_seenSequence = 0;
    QHash<int, Listener> m_listeners;
    QList<int> m_listenerOrder;
};

} // namespace veltora::firestore
