/*
 * Formats moments as the panel's local-time date texts. Each function returns the caller's
 * fallback for an invalid moment, and `relative` steps down through seconds, minutes, hours and
 * yesterday before falling back to `date`.
 */
#include "app/ui/turkish_date.h"

namespace veltora::ui {

QString TurkishDate::date(const QDateTime &time, const QString &fallback)
{
    if (!time.isValid())
        return fallback;
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
}

QString TurkishDate::dateTime(const QDateTime &time, const QString &fallback)
{
    if (!time.isValid())
        return fallback;
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString TurkishDate::relative(const QDateTime &time, const QDateTime &now, const QString &fallback)
{
    if (!time.isValid() || !now.isValid())
        return fallback;
    // A moment after `now` gives a negative count and lands in the first branch. Example: 7199
    // seconds is 7199 / 3600 = 1, so "1 sa önce".
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("az önce");
    if (seconds < 60 * 60)
        return QString::number(seconds / 60) + QStringLiteral(" dk önce");
    if (seconds < 24 * 60 * 60)
        return QString::number(seconds / 3600) + QStringLiteral(" sa önce");
    const QDate day = time.toLocalTime().date();
    if (day == now.toLocalTime().date().addDays(-1))
        return QStringLiteral("dün");
    return date(time, fallback);
}

QString TurkishDate::relative(const QDateTime &time, const QString &fallback)
{
    return relative(time, QDateTime::currentDateTime(), fallback);
}

} // namespace veltora::ui
