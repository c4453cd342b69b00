#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query_definition.h"

#include <QCoroTask>
#include <QPointer>

class QObject;

namespace veltora::firestore {

class Firestore;

/// An immutable query; every builder answers a new query.
class Query
{
public:
    Query(Firestore *db, const QueryDefinition &definition);

    Query where(const QString &field, const QString &op, const Value &value) const;
    Query where(const Filter &filter) const; ///< ANDed with filters already there
    Query orderBy(const QString &field, bool descending = false) const;
    Query limit(int count) const;
    /// The documents of the answer with only these fields (field paths): a list that shows
    /// a few fields of large documents reads and keeps no more. Listeners take it too.
    Query select(const QStringList &fieldPaths) const;

    QCoro::Task<QuerySnapshot> get() const;
    QCoro::Task<qint64> count() const;

    /// Deliveries stop when `context` is destroyed or the registration is released.
    ListenerRegistration addSnapshotListener(
        QObject *context, std::function<void(const QuerySnapshot &)> onNext,
        std::function<void(const FirestoreException &)> onError = {}) const;

    const QueryDefinition &definition() const & { return m_definition; }
    QueryDefinition definition() && { return std::move(m_definition); }
    Firestore *firestore() const; ///< null once the database is gone

protected:
    /// Guarded: a query may outlive its database; operations then raise cancelled.
    QPointer<Firestore> m_db;
    QueryDefinition m_definition;
};

} // namespace veltora::firestore
