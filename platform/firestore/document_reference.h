#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"

#include <QCoroTask>
#include <QPointer>

class QObject;

namespace veltora::firestore {

class CollectionReference;
class Firestore;

class DocumentReference
{
public:
    DocumentReference() = default; ///< a null reference; for containers and QCoro::waitFor
    DocumentReference(Firestore *db, const QString &path);

    QString id() const;
    QString path() const { return m_path; }
    CollectionReference parent() const;
    CollectionReference collection(const QString &relativePath) const;
    Firestore *firestore() const; ///< null once the database is gone

    QCoro::Task<DocumentSnapshot> get() const;
    /// Replaces the document, or with `merge` deep-merges maps into it.
    QCoro::Task<void> set(const Map &data, bool merge = false) const;
    /// Dotted field paths as keys; raises not-found when the document is missing.
    QCoro::Task<void> update(const Map &fields) const;
    /// Succeeds on a missing document.
    QCoro::Task<void> remove() const;

    ListenerRegistration addSnapshotListener(
        QObject *context, std::function<void(const DocumentSnapshot &)> onNext,
        std::function<void(const FirestoreException &)> onError = {}) const;

    bool operator==(const DocumentReference &o) const { return m_path == o.m_path; }

private:
    /// Guarded: a reference may outlive its database; operations then raise cancelled.
    QPointer<Firestore> m_db;
    QString m_path;
};

} // namespace veltora::firestore
