/*
 * Reads and writes the polls collection. It provides a newest-first query for the list, an add
 * that writes a complete new poll, and a delete by document id. Each method fetches the collection
 * anew from the backends' database.
 */
#include "app/content/polls/poll_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::content {

using firestore::Map;

namespace {

firestore::CollectionReference polls()
{
    return services::Backends::database().collection(PollStore::kCollection);
}

} // namespace

firestore::Query PollStore::newestFirst()
{
    // The true flag gives the newest-first order by createdAt that the list shows.
    return polls().orderBy(QStringLiteral("createdAt"), true);
}

QCoro::Task<void> PollStore::start(QString question, QStringList options, QString target,
                                   QDateTime expiresAt)
{
    // Options are copied in their given order; the store does not check their count.
    firestore::Array list;
    for (const QString &option : options)
        list.append(option);
    // votes starts as an empty map, which PollRecord reads as zero votes and valid. createdAt
    // comes from the server clock, while expiresAt comes from the caller's time.
    const Map poll{
        {QStringLiteral("question"), question},
        {QStringLiteral("options"), list},
        {QStringLiteral("target"), target},
        {QStringLiteral("votes"), Map()},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
        {QStringLiteral("expiresAt"), firestore::Timestamp::fromDateTime(expiresAt)},
        {QStringLiteral("status"), QStringLiteral("active")},
    };
    const firestore::CollectionReference collection = polls();
    // A failed add propagates out of this task to whoever awaits it.
    co_await collection.add(poll);
}

QCoro::Task<void> PollStore::remove(QString id)
{
    const firestore::DocumentReference ref = polls().doc(id);
    co_await ref.remove();
}

} // namespace veltora::content
