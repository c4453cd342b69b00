/*
 * Shows a Sunday-first month calendar that paints every day cell itself. The date range comes from
 * firstDay and lastDay, and the constructor also disables the month and year buttons, sets chevron
 * icons and applies palette colours. setMarkedDays stores a set of day keys and repaints, and
 * paintCell asks isMarked, which builds the cell's key with dayKey, whether to draw a ring. The
 * marker only works if the stored keys are made the same way as dayKey makes them.
 */
#include "app/dashboard/work_calendar.h"

#include "app/ui/admin_palette.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>

namespace veltora::dashboard {

WorkCalendar::WorkCalendar(const ui::AdminPalette &palette, QWidget *parent)
    : QCalendarWidget(parent)
    , m_palette(palette)
{
    setObjectName(QStringLiteral("WorkCalendar"));
    // A fixed English (United States) locale keeps the day and month names the same whatever the
    // system locale is.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setDateRange(firstDay(), lastDay());
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    setSelectedDate(QDate::currentDate());
    setMinimumSize(320, 300);
    // Saturday and Sunday get the faint colour in the weekday formats.
    QTextCharFormat weekend;
    weekend.setForeground(m_palette.textFaint);
    setWeekdayTextFormat(Qt::Saturday, weekend);
    setWeekdayTextFormat(Qt::Sunday, weekend);
    // The month and year sit centred between the arrows; no month or year switch.
    for (auto *button : findChildren<QToolButton *>()) {
        const QString name = button->objectName();
        if (name == QLatin1String("qt_calendar_monthbutton")
            || name == QLatin1String("qt_calendar_yearbutton"))
            button->setEnabled(false);
        else if (name == QLatin1String("qt_calendar_prevmonth"))
            button->setIcon(
                ui::MaterialIcon::icon(QStringLiteral("chevron_left"), palette.textSecondary, 22));
        else if (name == QLatin1String("qt_calendar_nextmonth"))
            button->setIcon(
                ui::MaterialIcon::icon(QStringLiteral("chevron_right"), palette.textSecondary, 22));
    }
    QTextCharFormat header;
    header.setForeground(palette.textTertiary);
    header.setBackground(palette.surface);
    setHeaderTextFormat(header);
    // In the stylesheet, %1 is the surface colour and %2 the primary text colour. A transparent
    // selection background keeps the view from tinting the selected cell, which paintCell marks
    // with its own circle.
    setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                       "QCalendarWidget QToolButton { color: %2; background: transparent;"
                       " border: none; font-weight: bold; }"
                       "QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }"
                       "QCalendarWidget QAbstractItemView { background: %1; color: %2;"
                       " selection-background-color: transparent; outline: 0; }")
            .arg(ui::Theme::css(palette.surface), ui::Theme::css(palette.textPrimary)));
}

QString WorkCalendar::dayKey(const QDate &date)
{
    // The parts are plain numbers without padding, so the result must match the document ids that
    // the marked set is built from, or isMarked never matches.
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString WorkCalendar::dayLabel(const QDate &date)
{
    // Day, month and year, also without leading zeros, followed by a fixed word.
    return QStringLiteral("%1/%2/%3 Planı").arg(date.day()).arg(date.month()).arg(date.year());
}

void WorkCalendar::setMarkedDays(const QSet<QString> &dayKeys)
{
    m_marked = dayKeys;
    // updateCells repaints every visible cell, so rings appear and disappear at once.
    updateCells();
}

bool WorkCalendar::isMarked(const QDate &date) const
{
    return m_marked.contains(dayKey(date));
}

void WorkCalendar::paintCell(QPainter *painter, const QRect &rect, QDate date) const
{
    // save and restore keep the pen, brush and font changes here from leaking into the next cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, m_palette.surface);
    // Example: a cell at (0,0) of 40×30 has centre (19,14) as QRect counts it, so d is 24 and the
    // circle spans 7.5 to 31.5 across and 2.5 to 26.5 down; the half pixel moves it onto the true
    // middle.
    const int d = qMin(rect.width(), rect.height()) - 6;
    const QRectF circle(rect.center().x() - d / 2.0 + 0.5, rect.center().y() - d / 2.0 + 0.5, d, d);
    const QColor accent = ui::Theme::indigo();
    const bool selected = date == selectedDate();
    const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
    const bool enabled = date >= minimumDate() && date <= maximumDate();
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawEllipse(circle);
    } else if (date == QDate::currentDate()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::Theme::withOpacity(accent, 0.25));
        painter->drawEllipse(circle);
    }
    if (isMarked(date)) {
        // The ring is inset by 1 px inside the circle; on a selected day it takes the text colour
        // so it stays visible on the indigo fill.
        painter->setPen(QPen(selected ? ui::Theme::text() : ui::Theme::purple(), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    // In QDate's numbering 6 and 7 are Saturday and Sunday.
    const bool weekend = date.dayOfWeek() == 6 || date.dayOfWeek() == 7;
    QColor fg = selected ? ui::Theme::text()
                         : (weekend ? m_palette.textTertiary : m_palette.textPrimary);
    // Days of neighbouring months and days outside the range are drawn faint even when selected.
    if (!inMonth || !enabled)
        fg = m_palette.textFaint;
    painter->setPen(fg);
    QFont font = painter->font();
    font.setBold(selected);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

} // namespace veltora::dashboard
