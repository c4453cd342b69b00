#pragma once

#include <QCoroTask>
#include <QString>

namespace veltora::members {

/// Tells a member about a sanction or a decision: a notification in the member's
/// `users/{uid}/notifications`, read by the mobile application, and a push to the
/// member's device.
class MemberNotifier
{
public:
    /// Adds {title, body, timestamp (server time), isRead false, type "system"} and
    /// completes when it is stored (raising the database's error); then starts the push
    /// with the data pair type "system_notification" and does not wait for it. A member
    /// without a device token gets no push.
    static QCoro::Task<void> sendSystemNotification(QString uid, QString title, QString body);
};

} // namespace veltora::members
