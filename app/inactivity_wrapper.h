#pragma once

#include "app/session/periodic_timer.h"

#include <QPointer>
#include <QWidget>

namespace veltora::app {

/// Wraps the dashboard and signs an idle `admin` out. Counts `sessionTimeNotifier`
/// down once a second from 600; a pointer or key press inside the dashboard sets it
/// back to 600 once it is below 590. Head managers ("yonetici") have no idle limit.
class InactivityWrapper : public QWidget
{
    Q_OBJECT
public:
    /// Takes ownership of `dashboard`. Without a timer factory it ticks every second.
    InactivityWrapper(const QString &role, QWidget *dashboard,
                      const session::PeriodicTimerFactory &timerFactory = {},
                      QWidget *parent = nullptr);
    ~InactivityWrapper() override;

    QString role() const { return m_role; }
    /// A later role of the same signed-in account: a head manager's countdown stops,
    /// an admin's starts if none runs.
    void setRole(const QString &role);
    QWidget *dashboard() const { return m_dashboard; }
    bool isCounting() const;
    /// The root view no longer shows it: ticks and presses are ignored from now on,
    /// although the widget itself goes a little later.
    void retire();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startInactivityTimer();
    void stopInactivityTimer();
    void resetTimer();
    void logoutUser();
    void onTick();

    QString m_role;
    QPointer<QWidget> m_dashboard;
    session::PeriodicTimerFactory m_timerFactory;
    session::PeriodicTimer *m_timer = nullptr;
    bool m_retired = false;
};

} // namespace veltora::app
