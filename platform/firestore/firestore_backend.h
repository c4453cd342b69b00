#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/query_definition.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace veltora::firestore {

using DocumentCallback = std::function<void(const DocumentSnapshot &)>;
using QueryCallback = std::function<void(const QuerySnapshot &)>;
using ErrorCallback = std::function<void(const FirestoreException &)>;

/// What the document database needs of a storage backend. One-time operations raise
/// FirestoreException; listener callbacks are called on the thread that owns the
/// backend object (the UI thread), in commit order.
class FirestoreBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~FirestoreBackend() override = default;

    virtual QCoro::Task<DocumentSnapshot> getDocument(QString path) = 0;
    virtual QCoro::Task<QuerySnapshot> runQuery(QueryDefinition query) = 0;
    virtual QCoro::Task<qint64> runCount(QueryDefinition query) = 0;
    /// Applies all writes or none; preconditions that fail raise failed-precondition
    /// (or not-found for an update of a missing document).
    virtual QCoro::Task<void> commit(QList<Write> writes) = 0;

    /// Listeners answer an id for removeListener. The first call of a callback is the
    /// current state; later calls follow every committed change that alters the result.
    virtual int listenDocument(const QString &path, DocumentCallback onNext, ErrorCallback onError)
        = 0;
    virtual int listenQuery(const QueryDefinition &query, QueryCallback onNext,
                            ErrorCallback onError)
        = 0;
    virtual void removeListener(int id) = 0;

    /// Whether the database answers. A backend that reaches its database over the network
    /// says "no" as soon as a call or a listener's stream finds it unreachable, and "yes"
    /// again when one gets through; an embedded store always answers.
    bool isReachable() const { return m_reachable; }
    /// Whether the database said that the configured project, or its database, does not
    /// exist (or is not open to this client). Cleared when a call gets through.
    bool isProjectMissing() const { return m_projectMissing; }

signals:
    /// isReachable() or isProjectMissing() changed.
    void connectionChanged();

protected:
    void setReachable(bool reachable);
    void setProjectMissing(bool missing);

private:
    bool m_reachable = true;
    bool m_projectMissing = false;
};

} // namespace veltora::firestore
