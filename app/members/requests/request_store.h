#pragma once

#include "platform/firestore/document_reference.h"
#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::members {

/// The requests centre's reads and writes of `admin_requests` and of the reported
/// messages in `public_chat`. Every operation raises the database's error.
class RequestStore
{
public:
    /// What a decision found when it read the request in its transaction.
    enum class Decision {
        Written, ///< the request had the status shown and the decision was written
        Changed, ///< someone decided it meanwhile: nothing was written
        Gone,    ///< the request no longer exists: nothing was written
    };

    /// The requests of the given types (all when empty), newest first.
    static firestore::Query list(const QStringList &types);
    /// The pending requests of the given types (all when empty).
    static firestore::Query pending(const QStringList &types);
    /// The profanity reports about the member `uid` (in `uid` or `targetUid`).
    static firestore::Query violations(const QString &uid);
    /// Every request about the member `uid` (in `uid` or `targetUid`), in no order.
    static firestore::Query history(const QString &uid);

    /// Sets `status` to "resolved" and nothing else.
    static QCoro::Task<void> resolve(QString requestId);
    static QCoro::Task<void> remove(QString requestId);
    /// Deletes `public_chat/{messageId}`; succeeds also when it is already gone.
    static QCoro::Task<void> removeChatMessage(QString messageId);

    /// Decides an exam change in one transaction, while the request's status still is
    /// `shownStatus` (a missing status reads as "pending"). Approval resets the member's
    /// progress in `users/{uid}` (which must exist) and `public_profiles/{uid}` and marks
    /// the request resolved, under the account guard's member rules (AccountGuard::Refusal
    /// for a staff account, nothing written); rejection only marks it rejected.
    static QCoro::Task<Decision> decideExamChange(QString requestId, QString uid,
                                                  firestore::Value requestedExam, bool approve,
                                                  QString shownStatus);
};

} // namespace veltora::members
