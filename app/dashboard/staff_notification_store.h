#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QList>

namespace veltora::dashboard {

/// The staff member's inbox: tasks assigned to them (`admin_tasks`), notifications for
/// staff (`admin_notifications`) and for head managers (`manager_notifications`). Every
/// call looks the database up anew and raises unavailable without one.
class StaffNotificationStore
{
public:
    static inline const QString kTasks = QStringLiteral("admin_tasks");
    static inline const QString kStaffNotifications = QStringLiteral("admin_notifications");
    static inline const QString kManagerNotifications = QStringLiteral("manager_notifications");

    static firestore::Query pendingTasks(const QString &uid);
    static firestore::Query unreadStaffNotifications(const QString &uid);
    /// The unread manager notifications addressed to `uid`.
    static firestore::Query unreadManagerNotifications(const QString &uid);
    /// Every unread manager notification; a head manager keeps those that
    /// `isForHeadManager` accepts (the database cannot select an absent field).
    static firestore::Query unreadManagerNotifications();
    /// Whether a head manager `uid` sees the manager notification `data`: addressed to
    /// them, or to nobody in particular (`managerUid` null or absent).
    static bool isForHeadManager(const firestore::Map &data, const QString &uid);

    /// Reads the pending tasks of `uid` once, with the selection of `pendingTasks`.
    static QCoro::Task<QList<firestore::DocumentSnapshot>> readPendingTasks(QString uid);

    /// Marks the notification document at `path` read. Raises what the database raised,
    /// unavailable without a database.
    static QCoro::Task<void> markRead(QString path);
};

} // namespace veltora::dashboard
