#pragma once

#include "app/dashboard/work_calendar_store.h"
#include "app/ui/admin_palette.h"
#include "app/ui/modal_sheet.h"

#include "platform/firestore/listener_registration.h"
#include "platform/firestore/value.h"

#include <QDate>
#include <QPointer>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace veltora::dashboard {

class AdminDashboard;
class WorkCalendar;

/// "ÇALIŞMA TAKVİMİ": a month calendar whose marked days have work-calendar documents
/// (`users/{uid}/work_calendar/{day key}`), and the task list of the selected day with
/// an input that adds to it.
class WorkCalendarDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    enum class DayState { Loading, Empty, Tasks };

    static WorkCalendarDialog *open(AdminDashboard *dashboard);

    WorkCalendar *calendar() const { return m_calendar; }
    QLineEdit *input() const { return m_input; }
    QLabel *dayLabel() const { return m_dayLabel; }
    QDate selectedDay() const { return m_day; }
    DayState dayState() const { return m_state; }
    QStringList shownTasks() const { return m_tasks; }

    void selectDay(const QDate &day);
    /// Adds the input's trimmed text to the selected day; a blank input writes nothing.
    void addTask();
    void removeTask(const QString &task);

private:
    WorkCalendarDialog(AdminDashboard *dashboard, const QString &uid);
    void followDay();
    void showTasks();

    WorkCalendarStore m_store;
    QDate m_day;
    DayState m_state = DayState::Loading;
    QStringList m_tasks;
    WorkCalendar *m_calendar = nullptr;
    QLabel *m_dayLabel = nullptr;
    QWidget *m_listHolder = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLineEdit *m_input = nullptr;
    firestore::ListenerRegistration m_daysListener;
    firestore::ListenerRegistration m_dayListener;
    ui::AdminPalette m_palette;
};

} // namespace veltora::dashboard
