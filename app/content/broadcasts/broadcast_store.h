#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

namespace veltora::content {

/// The broadcasts of the broadcast centre: home-screen announcements, flash alerts,
/// staff announcements and chat announcements. Every operation raises the database's
/// error.
class BroadcastStore
{
public:
    static inline const QString kAnnouncements = QStringLiteral("announcements");
    static inline const QString kUrgentAlerts = QStringLiteral("urgent_alerts");
    static inline const QString kStaffAnnouncements = QStringLiteral("admin_announcements");
    static inline const QString kPublicChat = QStringLiteral("public_chat");

    /// The newest active staff announcement.
    static firestore::Query latestStaffAnnouncement();
    /// The active flash alerts, in the database's default order.
    static firestore::Query activeUrgentAlerts();
    /// The home-screen announcements that expire after `since`.
    static firestore::Query liveAnnouncements(const QDateTime &since);

    /// Adds a broadcast document to `collection`.
    static QCoro::Task<void> add(QString collection, firestore::Map fields);
    /// Adds 24 hours to the stored expiry of an announcement; a missing announcement or
    /// one without an expiry is left alone.
    static QCoro::Task<void> extendByDay(QString announcementId);
    static QCoro::Task<void> remove(QString collection, QString documentId);
};

} // namespace veltora::content
