#pragma once

#include "query.h"

#include <QCoroTask>

namespace veltora::firestore {
class Firestore;
}

namespace veltora {

/// The staff member's inbox: tasks assigned to them (`admin_tasks`), notifications for
/// staff (`admin_notifications`) and for head managers (`manager_notifications`).
class StaffNotificationStore
{
public:
    static inline const QString kTasks = QStringLiteral("admin_tasks");
    static inline const QString kStaffNotifications = QStringLiteral("admin_notifications");
    static inline const QString kManagerNotifications = QStringLiteral("manager_notifications");

    static firestore::Query pendingTasks(firestore::Firestore &db, const QString &uid);
    static firestore::Query unreadStaffNotifications(firestore::Firestore &db, const QString &uid);
    /// The unread manager notifications addressed to `uid`.
    static firestore::Query unreadManagerNotifications(firestore::Firestore &db, const QString &uid);
    /// Every unread manager notification; a head manager keeps those that
    /// `isForHeadManager` accepts (the database cannot select an absent field).
    static firestore::Query unreadManagerNotifications(firestore::Firestore &db);
    /// Whether a head manager `uid` sees the manager notification `data`: addressed to
    /// them, or to nobody in particular (`managerUid` null or absent).
    static bool isForHeadManager(const firestore::Map &data, const QString &uid);

    /// Marks the notification document at `path` read. Raises what the database raised,
    /// unavailable without a database.
    static QCoro::Task<void> markRead(QString path);
};

} // namespace veltora
