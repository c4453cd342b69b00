/*
 * Builds the queries and writes for the four broadcast collections, all against the shared
 * database that database() takes from the service backends. The query functions only describe a
 * query; the coroutines act when they are awaited.
 */
#include "app/content/broadcasts/broadcast_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::content {

using firestore::Map;
using firestore::Value;

namespace {

firestore::Firestore *database()
{
    return &services::Backends::database();
}

} // namespace

firestore::Query BroadcastStore::latestStaffAnnouncement()
{
    // Filters on active, orders by createdAt and keeps a single document.
    return database()
        ->collection(kStaffAnnouncements)
        .where(QStringLiteral("active"), QStringLiteral("=="), true)
        .orderBy(QStringLiteral("createdAt"), true)
        .limit(1);
}

firestore::Query BroadcastStore::activeUrgentAlerts()
{
    return database()
        ->collection(kUrgentAlerts)
        .where(QStringLiteral("active"), QStringLiteral("=="), true);
}

firestore::Query BroadcastStore::liveAnnouncements(const QDateTime &since)
{
    // The comparison is strict, so an announcement that expires exactly at `since` is left out.
    return database()
        ->collection(kAnnouncements)
        .where(QStringLiteral("expiresAt"), QStringLiteral(">"),
               firestore::Timestamp::fromDateTime(since));
}

// Arguments are taken by value so the coroutine keeps its own copies across the suspension at
// co_await.
QCoro::Task<void> BroadcastStore::add(QString collection, Map fields)
{
    const firestore::CollectionReference ref = database()->collection(collection);
    co_await ref.add(fields);
}

QCoro::Task<void> BroadcastStore::extendByDay(QString announcementId)
{
    const firestore::DocumentReference ref
        = database()->collection(kAnnouncements).doc(announcementId);
    const firestore::DocumentSnapshot stored = co_await ref.get();
    const Value expiry = stored.get(QStringLiteral("expiresAt"));
    // The expiry is read before it is written; a missing document or a non-timestamp expiry ends
    // the task without writing. An expiry at 10:00 becomes 10:00 the next day (+86400 seconds).
    if (!stored.exists() || expiry.type() != Value::Type::Timestamp)
        co_return;
    firestore::Timestamp later = expiry.toTimestamp();
    later.seconds += 24 * 3600;
    const firestore::DocumentReference again
        = database()->collection(kAnnouncements).doc(announcementId);
    Map fields;
    fields.insert(QStringLiteral("expiresAt"), later);
    co_await again.update(fields);
}

QCoro::Task<void> BroadcastStore::remove(QString collection, QString documentId)
{
    const firestore::DocumentReference ref = database()->collection(collection).doc(documentId);
    co_await ref.remove();
}

} // namespace veltora::content
