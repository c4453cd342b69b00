#pragma once

#include "app/ui/admin_palette.h"

#include <QCalendarWidget>
#include <QSet>

namespace veltora::dashboard {

/// The month calendar of the work calendar: days from 1 January 2024 to 1 January
/// 2030, weeks starting on Sunday, a thin ring around every day that has a work-
/// calendar document, the selected day as a filled circle, today as a faint one.
class WorkCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    static QDate firstDay() { return QDate(2024, 1, 1); }
    static QDate lastDay() { return QDate(2030, 1, 1); }

    explicit WorkCalendar(const ui::AdminPalette &palette, QWidget *parent = nullptr);

    /// The day keys that carry a marker (e.g. "2026-3-7").
    void setMarkedDays(const QSet<QString> &dayKeys);
    QSet<QString> markedDays() const { return m_marked; }
    bool isMarked(const QDate &date) const;

    /// "2026-3-7" for 7 March 2026: numbers without leading zeros.
    static QString dayKey(const QDate &date);
    /// "7/3/2026 Planı".
    static QString dayLabel(const QDate &date);

protected:
    void paintCell(QPainter *painter, const QRect &rect, QDate date) const override;

private:
    ui::AdminPalette m_palette;
    QSet<QString> m_marked;
};

} // namespace veltora::dashboard
