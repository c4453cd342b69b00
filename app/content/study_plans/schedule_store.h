#pragma once

#include "app/content/study_plans/study_schedule.h"

#include <QCoroTask>

#include <stdexcept>

namespace veltora::content {

/// The study plans in `schedules`, one document per programme key.
class ScheduleStore
{
public:
    static inline const QString kCollection = QStringLiteral("schedules");

    /// A stored plan whose days are not lists of texts.
    class Malformed : public std::runtime_error
    {
    public:
        Malformed();
    };

    /// A plan larger than StudySchedule::kMaxBytes; what() is the text shown.
    class TooLarge : public std::runtime_error
    {
    public:
        TooLarge();
    };

    /// The programme's days; none stored gives no days. Raises the database's error or
    /// Malformed.
    static QCoro::Task<StudySchedule::Days> load(QString programKey);
    /// Merges `days` into the programme's document; other fields stay. Raises TooLarge
    /// (nothing written) or the database's error.
    static QCoro::Task<void> save(QString programKey, StudySchedule::Days days);
};

} // namespace veltora::content
