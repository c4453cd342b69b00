#pragma once

#include "platform/firestore/value.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace veltora::members {

/// One focus period of a member, as the members' application records it in
/// `users/{uid}/pomodoroSessions`.
struct PomodoroRecord
{
    static constexpr int kDefaultMinutes = 25;

    int minutes = kDefaultMinutes;      ///< 25 when absent or not a number
    std::optional<QDateTime> timestamp; ///< local time; none when absent or not a time

    static PomodoroRecord fromData(const firestore::Map &data);
    /// Newest first; a record without a time counts as `now`. Equal times keep their order.
    static QList<PomodoroRecord> newestFirst(QList<PomodoroRecord> records, const QDateTime &now);

    /// minutes + " Dakikalık Odaklanma"
    QString title() const;
    /// "YYYY-MM-DD HH:MM:SS" in local time, "-" without a time.
    QString timeText() const;
};

} // namespace veltora::members
