/*
 * Builds the queries and references for the public_chat collection and its settings document, and
 * runs the writes as coroutines that pass database errors on to the caller. newestFirst is shared
 * by the live listing (100 messages) and the clear (50), so both use the same createdAt ordering.
 */
#include "app/members/chat/chat_store.h"

#include "app/services/backends.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/firestore_exception.h"

namespace veltora::members {

using firestore::Firestore;
using firestore::FirestoreException;
using firestore::Map;

namespace {

/// The program's database; raises unavailable when there is none.
Firestore *database()
{
    return &services::Backends::database();
}

firestore::Query newestFirst(int count)
{
    return database()
        ->collection(ChatStore::kCollection)
        .orderBy(QStringLiteral("createdAt"), true)
        .limit(count);
}

} // namespace

firestore::Query ChatStore::latestMessages()
{
    return newestFirst(kListLimit);
}

firestore::DocumentReference ChatStore::chatConfig()
{
    return database()
        ->collection(QStringLiteral("system_settings"))
        .doc(QStringLiteral("chat_config"));
}

QCoro::Task<void> ChatStore::remove(QString messageId)
{
    // The id is used as given; removing a message that is already gone is left to the database's
    // delete semantics.
    const firestore::DocumentReference ref = database()->collection(kCollection).doc(messageId);
    co_await ref.remove();
}

QCoro::Task<int> ChatStore::clearLatest()
{
    const firestore::Query query = newestFirst(kClearCount);
    // The messages are read once. A message added while the deletions run is not part of this
    // snapshot and is not deleted.
    const firestore::QuerySnapshot snapshot = co_await query.get();
    int deleted = 0;
    for (const firestore::DocumentSnapshot &doc : snapshot.docs()) {
        // Awaited one by one, in snapshot order. If a removal throws, the exception reaches the
        // caller and the partial count is never returned.
        QCoro::Task<void> removal = remove(doc.id());
        co_await removal;
        ++deleted;
    }
    co_return deleted;
}

QCoro::Task<void> ChatStore::addStaffMessage(QString text, QString uid)
{
    // The server timestamp orders staff messages by the server's clock, not the desktop's. role
    // "admin" makes ChatMessageRow show the name in the staff colour.
    const Map message{
        {QStringLiteral("text"), text},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
        {QStringLiteral("examType"), QStringLiteral("sistem")},
        {QStringLiteral("displayName"), QStringLiteral("YÖNETİCİ")},
        {QStringLiteral("uid"), uid},
        {QStringLiteral("role"), QStringLiteral("admin")},
        {QStringLiteral("nameColor"), QStringLiteral("#EF4444")},
    };
    const firestore::CollectionReference room = database()->collection(kCollection);
    co_await room.add(message);
}

QCoro::Task<void> ChatStore::setSlowMode(bool enabled)
{
    const firestore::DocumentReference ref = chatConfig();
    const Map fields{{QStringLiteral("slowModeEnabled"), enabled},
                     {QStringLiteral("slowModeDuration"), kSlowModeDurationMs}};
    // Merge write: only the two slow-mode fields change, and other fields of chat_config stay.
    co_await ref.set(fields, true);
}

} // namespace veltora::members
