/*
 * Reads and writes the staff chat room, one database document per message. `newestFirst` gives the
 * query for the room's latest messages, and `add` and `remove` write single documents in the same
 * collection. `quoteOf` turns the message being answered into the copy an answer stores, and it is
 * called by `add` whenever a reply is set. `profileName` reads a staff member's display name from
 * their user profile.
 */
#include "app/staff/chat/staff_chat_store.h"

#include "app/services/backends.h"
#include "app/services/user_profile_store.h"
#include "platform/firestore/firestore.h"

namespace veltora::staff {

using firestore::FieldValue;
using firestore::Map;

namespace {

const QString kReplyTo = QStringLiteral("replyTo");

firestore::CollectionReference room()
{
    return services::Backends::database().collection(StaffChatStore::kCollection);
}

} // namespace

firestore::Query StaffChatStore::newestFirst()
{
    return room().orderBy(QStringLiteral("createdAt"), true).limit(kRoomSize);
}

// Works on a copy, so the caller's map is never changed. With the default depth of 5, the message
// keeps its quote cut to depth 4, and so on down to depth 1, which drops its own `replyTo`. That
// makes five messages in all.
Map StaffChatStore::quoteOf(const Map &message, int depth)
{
    Map quote = message;
    const auto inner = quote.constFind(kReplyTo);
    if (inner == quote.cend())
        return quote;
    // A `replyTo` that is not a map is dropped at any depth instead of being followed.
    if (depth <= 1 || inner->type() != firestore::Value::Type::Map)
        quote.remove(kReplyTo);
    else
        quote.insert(kReplyTo, quoteOf(inner->toMap(), depth - 1));
    return quote;
}

bool StaffChatStore::fitsLength(const QString &text)
{
    // Trims before measuring, as `add` does before storing, so surrounding blanks never count
    // against the limit.
    return text.trimmed().size() <= kMaxTextLength;
}

QCoro::Task<void> StaffChatStore::add(NewMessage message)
{
    Map fields{
        {QStringLiteral("text"), message.text.trimmed()},
        {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
        {QStringLiteral("displayName"), message.displayName},
        {QStringLiteral("uid"), message.uid},
        {QStringLiteral("role"), message.role},
        {QStringLiteral("nameColor"),
         message.role == QLatin1String("yonetici") ? kHeadManagerColor : kAdminColor},
    };
    if (message.replyTo)
        fields.insert(kReplyTo, quoteOf(*message.replyTo));
    QCoro::Task<firestore::DocumentReference> adding = room().add(fields);
    // The new document's reference is not kept; the await only makes this task finish once the
    // write does.
    co_await adding;
}

QCoro::Task<void> StaffChatStore::remove(QString messageId)
{
    const firestore::DocumentReference ref = room().doc(messageId);
    QCoro::Task<void> removing = ref.remove();
    co_await removing;
}

QCoro::Task<QString> StaffChatStore::profileName(QString uid)
{
    QCoro::Task<firestore::DocumentSnapshot> reading = services::UserProfileStore::read(uid);
    const firestore::DocumentSnapshot profile = co_await reading;
    co_return profile.get(QStringLiteral("displayName")).toString();
}

} // namespace veltora::staff
