#pragma once

#include "platform/firestore/collection_reference.h"
#include "platform/firestore/document_reference.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/value.h"

#include <QCoroTask>

#include <functional>

class QObject;

namespace veltora::services {

/// The staff profiles, one document `users/{uid}` per account. Every call looks the
/// database up anew and raises unavailable without one.
class UserProfileStore
{
public:
    static inline const QString kCollection = QStringLiteral("users");

    static firestore::CollectionReference collection();
    static firestore::DocumentReference document(const QString &uid);

    static QCoro::Task<firestore::DocumentSnapshot> read(QString uid);
    /// The number of profiles, counted by the database without reading them.
    static QCoro::Task<qint64> count();
    /// Dotted field paths as keys; raises not-found when the profile is missing.
    static QCoro::Task<void> update(QString uid, firestore::Map fields);
    /// Deep-merges `fields` into the profile, creating it when missing.
    static QCoro::Task<void> merge(QString uid, firestore::Map fields);

    static firestore::ListenerRegistration listen(
        QObject *context, const QString &uid,
        std::function<void(const firestore::DocumentSnapshot &)> onNext,
        std::function<void(const firestore::FirestoreException &)> onError = {});
};

} // namespace veltora::services
