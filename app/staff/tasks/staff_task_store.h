#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::staff {

/// The staff's tasks in `admin_tasks`: one document per task, assigned by a head manager
/// to one staff member, "pending" until that member completes it. Every operation raises
/// the database's error.
class StaffTaskStore
{
public:
    static inline const QString kCollection = QStringLiteral("admin_tasks");
    static inline const QString kPending = QStringLiteral("pending");
    static inline const QString kCompleted = QStringLiteral("completed");

    /// What a new task is made of; the texts are stored without surrounding blanks.
    struct NewTask
    {
        QString targetUid;
        QString senderUid;
        QString senderName;
        QString title;
        QString description;
    };

    /// Every open task of every staff member, newest first (the head managers' overview).
    static firestore::Query pendingNewestFirst();
    /// The tasks assigned to `uid`, open and completed, newest first.
    static firestore::Query assignedTo(const QString &uid);

    /// Adds the task as "pending" with the server's time; answers the stored title.
    static QCoro::Task<QString> add(NewTask task);
    /// Reads the task and marks it completed with the server's time. Answers the task as it
    /// was read, or nothing when it no longer exists (then nothing is written).
    static QCoro::Task<std::optional<firestore::Map>> complete(QString taskId);
    static QCoro::Task<void> remove(QString taskId);

    /// A stored time as the local date "d/M/yyyy"; "-" for anything that is not a time
    /// (missing, or the server's time not yet known).
    static QString formatDate(const firestore::Value &value);
};

} // namespace veltora::staff
