#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::services {

/// Tells staff about each other's work: one document per event in
/// `admin_notifications` (staff) or `manager_notifications` (head managers), then the
/// matching push. Every operation catches its own failures (one debug line) and
/// completes normally; a failed document write means no push.
class AdminNotificationService
{
public:
    static constexpr int kChatBodyLimit = 80;

    static QCoro::Task<void> notifyTaskAssigned(QString senderName, QString targetUid,
                                                QString taskTitle);
    /// Pushes to the assigning manager's device, or to "manager_alerts" when
    /// `managerUid` is absent or empty (it is then stored as null).
    static QCoro::Task<void> notifyTaskCompleted(QString adminName, QString adminUid,
                                                 std::optional<QString> managerUid,
                                                 QString taskTitle);
    static QCoro::Task<void> notifyChatMessage(QString message, QString senderName,
                                               QString senderRole, QString senderUid);
    static QCoro::Task<void> notifyTestDecision(QString authorUid, bool isApproved, QString testId,
                                                QString testTitle,
                                                std::optional<QString> rejectionReason = {});
    static QCoro::Task<void> notifyTestSubmittedForApproval(QString authorName, QString authorUid,
                                                            QString examType, QString testId,
                                                            QString testTitle);

    /// The message, or its first 80 UTF-16 code units followed by "...".
    static QString chatBody(const QString &message);
};

} // namespace veltora::services
