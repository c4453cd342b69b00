/*
 * Builds the Firestore queries and writes for the daily cards, each starting from the
 * `daily_contents` collection of the backends' database. Queries come back unrun, for callers to
 * fetch or listen to, while add and remove await the database call itself.
 */
#include "app/content/daily_cards/daily_content_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::content {

namespace {

firestore::CollectionReference cards()
{
    return services::Backends::database().collection(DailyContentStore::kCollection);
}

} // namespace

firestore::Query DailyContentStore::all()
{
    return cards();
}

firestore::Query DailyContentStore::newestFirst()
{
    return cards().orderBy(QStringLiteral("createdAt"), true);
}

firestore::Query DailyContentStore::publishedOn(const QString &day)
{
    return cards().where(QStringLiteral("date"), QStringLiteral("=="), day);
}

firestore::Query DailyContentStore::latest()
{
    // Caps the newest-first order at kShareListSize, so the share list holds at most 20 cards.
    return newestFirst().limit(kShareListSize);
}

QCoro::Task<void> DailyContentStore::add(firestore::Map card)
{
    const firestore::CollectionReference collection = cards();
    co_await collection.add(card);
}

QCoro::Task<void> DailyContentStore::remove(QString id)
{
    const firestore::DocumentReference ref = cards().doc(id);
    co_await ref.remove();
}

} // namespace veltora::content
