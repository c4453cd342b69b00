#include "staff_notification_store.h"

#include "backends.h"
#include "firestore.h"

namespace veltora {

namespace {

firestore::Query unread(firestore::Firestore &db, const QString &collection, const QString &owner,
                        const QString &uid)
{
    return db.collection(collection)
        .where(owner, QStringLiteral("=="), uid)
        .where(QStringLiteral("read"), QStringLiteral("=="), false);
}

} // namespace

firestore::Query StaffNotificationStore::pendingTasks(firestore::Firestore &db, const QString &uid)
{
    return db.collection(kTasks)
        .where(QStringLiteral("targetUid"), QStringLiteral("=="), uid)
        .where(QStringLiteral("status"), QStringLiteral("=="), QStringLiteral("pending"));
}

firestore::Query StaffNotificationStore::unreadStaffNotifications(firestore::Firestore &db,
                                                                  const QString &uid)
{
    return unread(db, kStaffNotifications, QStringLiteral("targetUid"), uid);
}

firestore::Query StaffNotificationStore::unreadManagerNotifications(firestore::Firestore &db,
                                                                    const QString &uid)
{
    return unread(db, kManagerNotifications, QStringLiteral("managerUid"), uid);
}

firestore::Query StaffNotificationStore::unreadManagerNotifications(firestore::Firestore &db)
{
    return db.collection(kManagerNotifications)
        .where(QStringLiteral("read"), QStringLiteral("=="), false);
}

bool StaffNotificationStore::isForHeadManager(const firestore::Map &data, const QString &uid)
{
    const firestore::Value manager = data.value(QStringLiteral("managerUid"));
    return manager.isNull() || (manager.type() == firestore::Value::Type::String
                                && manager.toString() == uid);
}

QCoro::Task<void> StaffNotificationStore::markRead(QString path)
{
    const firestore::DocumentReference ref = services::Backends::database().doc(path);
    firestore::Map fields;
    fields.insert(QString::fromLatin1("read"), true);
    auto update = ref.update(fields);
    co_await update;
}

} // namespace veltora
