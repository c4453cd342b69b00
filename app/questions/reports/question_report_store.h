#pragma once

#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace veltora::questions {

/// The question reports' reads and writes of `admin_requests`, and the correction of a
/// reported question in its test. Every operation raises the database's error.
class QuestionReportStore
{
public:
    /// Every question report with a creation time, newest first; none without a database.
    static std::optional<firestore::Query> newestFirst();
    /// Every question report, with or without a creation time (counted by the chips).
    static firestore::Query all();
    /// The reports of `all()` whose status is set and not pending (the others count as
    /// pending), those resolved, and those sent by shaking the phone.
    static firestore::Query decided();
    static firestore::Query resolved();
    static firestore::Query shaken();

    /// Closes a report as "resolved" or "ignored" with the time and the staff member's
    /// address (null when empty); `resolutionNote` joins them when given.
    static QCoro::Task<void> resolve(QString id, QString status, QString staffEmail,
                                     std::optional<QString> resolutionNote = std::nullopt);
    static QCoro::Task<void> remove(QString id);

    enum class FixResult {
        Fixed,       ///< the question was replaced
        Changed,     ///< the test no longer holds the question as shown; nothing written
        TestMissing, ///< the test is gone; nothing written
    };
    /// Puts `edited` at `position` of the test's questions, only while the entry there is
    /// still `shown` and, when `reportedText` is given, still has that question text.
    static QCoro::Task<FixResult> fixQuestion(QString testId, int position, firestore::Value shown,
                                              firestore::Map edited,
                                              std::optional<QString> reportedText,
                                              QString staffEmail);
};

} // namespace veltora::questions
