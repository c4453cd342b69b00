#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/listener_registration.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>

namespace veltora::dashboard {

/// The live counts of the dashboard header for one signed-in account: its pending
/// tasks, unread manager notifications and unread staff notifications (live queries
/// whose documents the notification centre lists), and, for head managers, the number
/// of accounts in `users`. A query that failed or has delivered nothing counts 0.
///
/// The number of accounts is a live count kept by the database: it never loads the
/// profiles themselves, so memory stays flat however many members the platform has, and
/// nothing wakes while no account is added or removed.
class DashboardCounts : public QObject
{
    Q_OBJECT

public:
    /// Follows the account `uid` in the program's database; an empty uid, or no database,
    /// follows nothing (all lists empty).
    explicit DashboardCounts(const QString &uid, QObject *parent = nullptr);
    ~DashboardCounts() override;

    QString uid() const { return m_uid; }
    const QList<firestore::DocumentSnapshot> &pendingTasks() const { return m_tasks; }
    const QList<firestore::DocumentSnapshot> &managerNotifications() const
    {
        return m_managerNotes;
    }
    const QList<firestore::DocumentSnapshot> &staffNotifications() const { return m_staffNotes; }
    /// The sum the bell shows.
    int bellCount() const;
    /// The number of accounts, or none before the first count (or while counting fails).
    std::optional<qint64> userCount() const { return m_userCount; }

    /// A head manager also sees the manager notifications addressed to nobody in
    /// particular; others see only those addressed to them.
    void setHeadManager(bool headManager);
    bool isHeadManager() const { return m_headManager; }

    /// Starts or stops counting `users` (head managers only).
    void setCountUsers(bool count);
    bool isCountingUsers() const { return m_userListener.isActive(); }

signals:
    void changed();

private:
    void followManagerNotifications();

    QString m_uid;
    QList<firestore::DocumentSnapshot> m_tasks;
    QList<firestore::DocumentSnapshot> m_managerNotes;
    QList<firestore::DocumentSnapshot> m_staffNotes;
    firestore::ListenerRegistration m_taskListener;
    firestore::ListenerRegistration m_managerListener;
    firestore::ListenerRegistration m_staffListener;
    bool m_headManager = false;
    std::optional<qint64> m_userCount;
    firestore::ListenerRegistration m_userListener;
};

} // namespace veltora::dashboard
