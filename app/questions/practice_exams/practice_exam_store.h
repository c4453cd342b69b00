#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::questions {

/// The practice exams' reads and writes of `practice_exams`. Every operation raises the
/// database's error, unavailable without a database.
class PracticeExamStore
{
public:
    /// Every exam with a release field, latest release first (undated ones last); none
    /// without a database.
    static std::optional<firestore::Query> latestReleaseFirst();
    /// The stored fields of one exam; none when it does not exist.
    static QCoro::Task<std::optional<firestore::Map>> fetch(QString id);
    static QCoro::Task<QString> add(firestore::Map data);
    /// Updates the fields of an existing exam; fails with not-found when it is gone.
    static QCoro::Task<void> update(QString id, firestore::Map fields);
    static QCoro::Task<void> remove(QString id);
};

} // namespace veltora::questions
