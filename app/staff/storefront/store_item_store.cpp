/*
 * Reads and writes storefront items in the kCollection collection through the program's database
 * backend. Each call looks the database up anew, and the coroutines raise whatever the awaited
 * database call raises.
 */
#include "app/staff/storefront/store_item_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::staff {

using firestore::Firestore;

namespace {

/// The program's database; raises unavailable when there is none.
Firestore *itemDatabase()
{
    return &services::Backends::database();
}

} // namespace

firestore::Query StoreItemStore::newestFirst()
{
    // The second argument of orderBy is what makes this newest first, as the header states.
    return itemDatabase()->collection(kCollection).orderBy(QStringLiteral("createdAt"), true);
}

QCoro::Task<QString> StoreItemStore::add(firestore::Map fields)
{
    const firestore::CollectionReference items = itemDatabase()->collection(kCollection);
    // The generated id exists only once the awaited add has finished.
    const firestore::DocumentReference added = co_await items.add(fields);
    co_return added.id();
}

QCoro::Task<void> StoreItemStore::update(QString id, firestore::Map fields)
{
    const firestore::DocumentReference ref = itemDatabase()->collection(kCollection).doc(id);
    co_await ref.update(fields);
}

QCoro::Task<void> StoreItemStore::remove(QString id)
{
    const firestore::DocumentReference ref = itemDatabase()->collection(kCollection).doc(id);
    co_await ref.remove();
}

} // namespace veltora::staff
