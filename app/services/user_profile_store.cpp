/*
 * Gives access to the staff profile documents of the `users` collection. collection() and
 * document() build references from the database that Backends hands out at the moment of the call,
 * and every other call builds a fresh document or collection reference through them and forwards
 * to it. Each asynchronous call keeps both the reference and the pending task in named locals
 * before awaiting. It then answers what the database yields, or lets through what it raises.
 */
#include "app/services/user_profile_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::services {

firestore::CollectionReference UserProfileStore::collection()
{
    // Nothing here keeps the collection between calls, so each reference comes from the database
    // as it stands now.
    return Backends::database().collection(kCollection);
}

firestore::DocumentReference UserProfileStore::document(const QString &uid)
{
    return collection().doc(uid);
}

// Named references and tasks: GCC 12 destroys temporaries of a co_await expression twice.

QCoro::Task<firestore::DocumentSnapshot> UserProfileStore::read(QString uid)
{
    const firestore::DocumentReference ref = document(uid);
    auto reading = ref.get();
    co_return co_await reading;
}

QCoro::Task<qint64> UserProfileStore::count()
{
    const firestore::CollectionReference profiles = collection();
    auto counting = profiles.count();
    co_return co_await counting;
}

QCoro::Task<void> UserProfileStore::update(QString uid, firestore::Map fields)
{
    const firestore::DocumentReference ref = document(uid);
    auto writing = ref.update(fields);
    co_await writing;
}

QCoro::Task<void> UserProfileStore::merge(QString uid, firestore::Map fields)
{
    const firestore::DocumentReference ref = document(uid);
    // The second argument asks set() to merge: fields not named in `fields` keep their stored
    // values, and a missing profile is created.
    auto writing = ref.set(fields, true);
    co_await writing;
}

firestore::ListenerRegistration UserProfileStore::listen(
    QObject *context, const QString &uid,
    std::function<void(const firestore::DocumentSnapshot &)> onNext,
    std::function<void(const firestore::FirestoreException &)> onError)
{
    // Both callbacks are moved into the listener, which is tied to `context` and to the profile of
    // `uid`.
    return document(uid).addSnapshotListener(context, std::move(onNext), std::move(onError));
}

} // namespace veltora::services
