#include "app/staff/features/feature_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::staff {

using firestore::Firestore;
using firestore::FirestoreException;
using firestore::Map;

namespace {

/// The program's database; raises unavailable when there is none.
Firestore *database()
{
    return &services::Backends::database();
}

} // namespace

firestore::ListenerRegistration FeatureStore::watch(
    QObject *context, std::function<void(const Map &)> onNext,
    std::function<void(const FirestoreException &)> onError)
{
    return database()->doc(kDocument).addSnapshotListener(
        context,
        [onNext](const firestore::DocumentSnapshot &snapshot) {
            onNext(snapshot.exists() ? snapshot.data() : Map());
        },
        onError);
}

QCoro::Task<void> FeatureStore::save(QString key, Map entry)
{
    const firestore::DocumentReference ref = database()->doc(kDocument);
    const Map data{{key, entry},
                   {QStringLiteral("_lastUpdated"), firestore::FieldValue::serverTimestamp()}};
    co_await ref.set(data, true);
}

QString FeatureStore::localIsoText(const QDateTime &time)
{
    // Qt keeps milliseconds only, so the microsecond digits are always zero and left out.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace veltora::staff
