/*
 * Keeps live document lists behind the dashboard's bell badge and an optional user count, emitting
 * changed after every update. The constructor attaches listeners for pending tasks, manager
 * notifications and unread staff notifications, each replacing its list on every snapshot;
 * bellCount sums the three. The manager listener is made again whenever setHeadManager flips the
 * mode, because the query and the filter both depend on it. The user count listener runs only
 * between setCountUsers(true) and setCountUsers(false).
 */
#include "app/dashboard/dashboard_counts.h"

#include "app/dashboard/staff_notification_store.h"

#include "app/services/backends.h"
#include "app/services/user_profile_store.h"
#include "platform/firestore/live_count.h"

#include <QDebug>

namespace veltora::dashboard {

using firestore::DocumentSnapshot;
using firestore::FirestoreException;
using firestore::Query;
using firestore::QuerySnapshot;

DashboardCounts::DashboardCounts(const QString &uid, QObject *parent)
    : QObject(parent)
    , m_uid(uid)
{
    // With no database or no uid nothing is attached, so bellCount stays 0 and no changed signal
    // is ever emitted from here.
    if (!services::Backends::hasDatabase() || uid.isEmpty())
        return;

    // A failed query counts as no data.
    auto follow = [this](const Query &query, QList<DocumentSnapshot> *target) {
        return query.addSnapshotListener(
            this,
            [this, target](const QuerySnapshot &snapshot) {
                *target = snapshot.docs();
                emit changed();
            },
            [this, target](const FirestoreException &e) {
                qWarning().noquote() << "⚠️ Panel sayacı okunamadı:" << e.text();
                // Clearing on error keeps the bell from showing numbers from an earlier snapshot.
                target->clear();
                emit changed();
            });
    };
    m_taskListener = follow(StaffNotificationStore::pendingTasks(uid), &m_tasks);
    // Manager notifications go through their own method because setHeadManager rebuilds that
    // listener later.
    followManagerNotifications();
    m_staffListener = follow(StaffNotificationStore::unreadStaffNotifications(uid), &m_staffNotes);
}

DashboardCounts::~DashboardCounts() = default;

int DashboardCounts::bellCount() const
{
    // E.g. 2 pending tasks, 1 manager notification and 3 staff notifications give 6.
    return int(m_tasks.size() + m_managerNotes.size() + m_staffNotes.size());
}

void DashboardCounts::setHeadManager(bool headManager)
{
    if (headManager == m_headManager)
        return;
    m_headManager = headManager;
    followManagerNotifications();
}

void DashboardCounts::followManagerNotifications()
{
    // The old listener and its list go first, so until the new query answers the manager part
    // counts 0.
    m_managerListener.remove();
    m_managerNotes.clear();
    if (!services::Backends::hasDatabase() || m_uid.isEmpty())
        return;
    // Copied into the lambda so each listener filters by the mode it was created with.
    const bool headManager = m_headManager;
    const Query query = headManager ? StaffNotificationStore::unreadManagerNotifications()
                                    : StaffNotificationStore::unreadManagerNotifications(m_uid);
    m_managerListener = query.addSnapshotListener(
        this,
        [this, headManager](const QuerySnapshot &snapshot) {
            m_managerNotes.clear();
            for (const DocumentSnapshot &doc : snapshot.docs()) {
                // Head managers query all unread manager notifications and keep those that
                // isForHeadManager accepts for this uid; others get a query already limited to
                // their uid and keep everything.
                if (!headManager || StaffNotificationStore::isForHeadManager(doc.data(), m_uid))
                    m_managerNotes << doc;
            }
            emit changed();
        },
        [this](const FirestoreException &e) {
            qWarning().noquote() << "⚠️ Panel sayacı okunamadı:" << e.text();
            m_managerNotes.clear();
            emit changed();
        });
}

void DashboardCounts::setCountUsers(bool count)
{
    // Asking for the state the listener is already in changes nothing.
    if (count == m_userListener.isActive())
        return;
    if (!count) {
        // Released: a count on its way is dropped.
        m_userListener = firestore::ListenerRegistration();
        m_userCount.reset();
        emit changed();
        return;
    }
    if (!services::Backends::hasDatabase() || m_uid.isEmpty())
        return;
    try {
        m_userListener = firestore::addCountListener(
            services::UserProfileStore::collection(), this,
            [this](qint64 accounts) {
                // An unchanged count emits nothing, so the dashboard does not redraw for it.
                if (m_userCount == accounts)
                    return;
                m_userCount = accounts;
                emit changed();
            },
            [this](const FirestoreException &e) {
                qWarning().noquote() << "⚠️ Kullanıcı sayısı okunamadı:" << e.text();
                m_userCount.reset();
                emit changed();
            });
    } catch (const FirestoreException &e) {
        qWarning().noquote() << "⚠️ Kullanıcı sayısı okunamadı:" << e.text();
    }
}

} // namespace veltora::dashboard
