/*
 * Builds the database queries behind the staff member's tasks and notifications, and runs two of
 * them. The unread queries filter on `read == false` plus an owner field. The exception is the
 * manager query without a uid, whose results are narrowed in code with `isForHeadManager`. Each
 * call fetches the database from `Backends` afresh.
 */
#include "app/dashboard/staff_notification_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::dashboard {

namespace {

// Shared by the staff and manager notification queries, which differ only in collection and owner
// field.
firestore::Query unread(const QString &collection, const QString &owner, const QString &uid)
{
    return services::Backends::database()
        .collection(collection)
        .where(owner, QStringLiteral("=="), uid)
        .where(QStringLiteral("read"), QStringLiteral("=="), false);
}

} // namespace

firestore::Query StaffNotificationStore::pendingTasks(const QString &uid)
{
    // Pending means `status` equals the string "pending"; any other status is left out.
    return services::Backends::database()
        .collection(kTasks)
        .where(QStringLiteral("targetUid"), QStringLiteral("=="), uid)
        .where(QStringLiteral("status"), QStringLiteral("=="), QStringLiteral("pending"));
}

firestore::Query StaffNotificationStore::unreadStaffNotifications(const QString &uid)
{
    return unread(kStaffNotifications, QStringLiteral("targetUid"), uid);
}

firestore::Query StaffNotificationStore::unreadManagerNotifications(const QString &uid)
{
    return unread(kManagerNotifications, QStringLiteral("managerUid"), uid);
}

firestore::Query StaffNotificationStore::unreadManagerNotifications()
{
    return services::Backends::database()
        .collection(kManagerNotifications)
        .where(QStringLiteral("read"), QStringLiteral("=="), false);
}

bool StaffNotificationStore::isForHeadManager(const firestore::Map &data, const QString &uid)
{
    const firestore::Value manager = data.value(QStringLiteral("managerUid"));
    // Example for uid "u1": a null `managerUid` or "u1" passes, while "u2" or a non-string value
    // does not.
    return manager.isNull()
           || (manager.type() == firestore::Value::Type::String && manager.toString() == uid);
}

// Named queries and tasks: GCC 12 destroys temporaries of a co_await expression twice.

QCoro::Task<QList<firestore::DocumentSnapshot>> StaffNotificationStore::readPendingTasks(QString uid)
{
    const firestore::Query query = pendingTasks(uid);
    auto read = query.get();
    const firestore::QuerySnapshot snapshot = co_await read;
    // Hands back the list of documents rather than the snapshot.
    co_return snapshot.docs();
}

QCoro::Task<void> StaffNotificationStore::markRead(QString path)
{
    const firestore::DocumentReference ref = services::Backends::database().doc(path);
    firestore::Map fields;
    // Only the `read` field is sent in the update.
    fields.insert(QString::fromLatin1("read"), true);
    auto update = ref.update(fields);
    co_await update;
}

} // namespace veltora::dashboard
