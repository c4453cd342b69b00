#pragma once

#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QString>

namespace veltora::members {

/// The teacher applications of `teacher_collaborations` (document id = the applicant's
/// account id) and their decisions. Every operation raises the database's error.
class CollaborationStore
{
public:
    static inline const QString kCollection = QStringLiteral("teacher_collaborations");
    static inline const QString approved = QStringLiteral("approved");
    static inline const QString rejected = QStringLiteral("rejected");

    enum class Decision {
        Written, ///< the profile and the application were changed together
        Changed, ///< the application's status changed meanwhile: nothing written
        Gone,    ///< the application no longer exists: nothing written
        Refused, ///< the account may not be changed (no profile, a staff account, a
                 ///< viewer who is not staff): nothing written
    };

    struct Result
    {
        Decision decision = Decision::Gone;
        QString refusal; ///< with Refused: the text to show
    };

    /// Every application, newest first.
    static firestore::Query all();
    static firestore::Query pending();

    /// Approves (role "ogretmen", `collaborationStatus` "approved") or rejects
    /// (`collaborationStatus` "rejected") in one transaction, while the application's
    /// status still is `shownStatus` (a missing status reads as "pending").
    static QCoro::Task<Result> decide(QString uid, bool approve, QString shownStatus);
};

} // namespace veltora::members
