/*
 * Converts one pomodoroSessions document into a PomodoroRecord, and orders and formats records for
 * display. Fields that cannot be read keep the struct's defaults.
 */
#include "app/members/members/pomodoro_record.h"

#include <algorithm>

namespace veltora::members {

using firestore::Value;

PomodoroRecord PomodoroRecord::fromData(const firestore::Map &data)
{
    PomodoroRecord record;
    const Value minutes = data.value(QStringLiteral("minutes"));
    // Clamped into int range instead of wrapping when the stored number is too large.
    if (minutes.isNumber())
        record.minutes = int(qBound(qint64(INT_MIN), minutes.toInt(), qint64(INT_MAX)));
    const Value time = data.value(QStringLiteral("timestamp"));
    if (time.type() == Value::Type::Timestamp)
        record.timestamp = time.toTimestamp().toDateTime();
    return record;
}

QList<PomodoroRecord> PomodoroRecord::newestFirst(QList<PomodoroRecord> records,
                                                  const QDateTime &now)
{
    // Sorts the by-value copy and returns it, leaving the caller's list unchanged.
    std::stable_sort(records.begin(), records.end(),
                     [&now](const PomodoroRecord &a, const PomodoroRecord &b) {
                         // Records with no time sort as now, so they come before every record from
                         // the past.
                         return a.timestamp.value_or(now) > b.timestamp.value_or(now);
                     });
    return records;
}

QString PomodoroRecord::title() const
{
    return QString::number(minutes) + QStringLiteral(" Dakikalık Odaklanma");
}

QString PomodoroRecord::timeText() const
{
    if (!timestamp)
        return QStringLiteral("-");
    return timestamp->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace veltora::members
