#pragma once

#include <QDateTime>
#include <QString>

namespace veltora::ui {

/// The panel's date texts, in local time: a date "dd.MM.yyyy", a date and time
/// "dd.MM.yyyy HH:mm", and the age of a moment relative to now: "az önce" under a
/// minute (and for a moment in the future), "N dk önce" under an hour, "N sa önce"
/// under a day, "dün" for the day before today, then the date. Units are truncated.
class TurkishDate
{
public:
    /// `fallback` stands for a missing or invalid moment.
    static QString date(const QDateTime &time, const QString &fallback = QStringLiteral("-"));
    static QString dateTime(const QDateTime &time, const QString &fallback = QStringLiteral("-"));
    static QString relative(const QDateTime &time, const QDateTime &now,
                            const QString &fallback = QStringLiteral("-"));
    static QString relative(const QDateTime &time, const QString &fallback = QStringLiteral("-"));
};

} // namespace veltora::ui
