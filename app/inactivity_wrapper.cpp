/*
 * Wraps the dashboard and signs the user out after a period without input, using the shared
 * session-time notifier as the countdown. An application-wide event filter sees pointer, touch,
 * tablet and key presses on their way to any widget and refills the notifier when the target is
 * the dashboard or inside it. A periodic timer calls onTick once per tick, which decrements the
 * notifier and signs out once it reaches zero. Head managers get no timer, setRole starts or stops
 * the countdown when the role changes, and retire or the destructor detaches the filter and the
 * timer.
 */
#include "app/inactivity_wrapper.h"

#include "app/session/session_state.h"
#include "app/session/sign_out.h"
#include "app/session/user_role.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace veltora::app {

namespace {
constexpr int kTickMs = 1000;
// Presses refill the counter only after it has dropped below this value, so a burst of input does
// not rewrite the notifier on every press.
constexpr int kResetThreshold = 590;
} // namespace

InactivityWrapper::InactivityWrapper(const QString &role, QWidget *dashboard,
                                     const session::PeriodicTimerFactory &timerFactory,
                                     QWidget *parent)
    : QWidget(parent)
    , m_role(role)
    , m_dashboard(dashboard)
    , m_timerFactory(timerFactory)
{
    setObjectName(QStringLiteral("InactivityWrapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (dashboard)
        layout->addWidget(dashboard);
    // Presses reach the widget under the pointer or with the focus, never this one:
    // watch them on their way through the application.
    qApp->installEventFilter(this);
    if (!session::UserRole::isHeadManager(m_role))
        startInactivityTimer();
}

InactivityWrapper::~InactivityWrapper()
{
    retire();
}

void InactivityWrapper::retire()
{
    m_retired = true;
    qApp->removeEventFilter(this);
    stopInactivityTimer();
}

void InactivityWrapper::setRole(const QString &role)
{
    // Once retired the wrapper no longer reacts to role changes.
    if (role == m_role || m_retired)
        return;
    m_role = role;
    if (session::UserRole::isHeadManager(m_role))
        stopInactivityTimer();
    else if (!isCounting())
        startInactivityTimer();
}

bool InactivityWrapper::isCounting() const
{
    // m_timer is null after stopInactivityTimer, so a head manager or a retired wrapper reports
    // false.
    return m_timer && m_timer->isActive();
}

bool InactivityWrapper::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::KeyPress: {
        // Dialogs and pop-up menus are windows of their own, so isAncestorOf() leaves
        // them out.
        auto *widget = qobject_cast<QWidget *>(watched);
        // QPointer turns m_dashboard null once the dashboard is deleted, and the check then
        // ignores all input.
        if (widget && m_dashboard && (widget == m_dashboard || m_dashboard->isAncestorOf(widget)))
            resetTimer();
        break;
    }
    default:
        break;
    }
    // Returning false lets every event go on to its target unchanged.
    return false;
}

void InactivityWrapper::startInactivityTimer()
{
    // The countdown restarts from the full limit before the new timer exists, so the first tick
    // decrements from kIdleLimitSeconds.
    session::SessionState::sessionTimeNotifier().setValue(session::SessionState::kIdleLimitSeconds);
    stopInactivityTimer();
    // The factory lets a caller supply its own PeriodicTimer; either way this wrapper is the
    // parent.
    m_timer = m_timerFactory ? m_timerFactory(this) : new session::PeriodicTimer(this);
    connect(m_timer, &session::PeriodicTimer::timeout, this, &InactivityWrapper::onTick);
    m_timer->start(kTickMs);
}

void InactivityWrapper::stopInactivityTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // deleteLater rather than delete, because this may run inside onTick, which the timer's own
    // timeout signal called.
    m_timer->deleteLater();
    // Disconnecting stops any pending timeout from reaching onTick in the time before deletion.
    m_timer->disconnect(this);
    m_timer = nullptr;
}

void InactivityWrapper::onTick()
{
    if (m_retired)
        return;
    session::IntNotifier &remaining = session::SessionState::sessionTimeNotifier();
    // Example: starting from 600, ticks bring the value to 0 on the 600th tick and the next tick
    // signs out, about 601 seconds without input.
    if (remaining.value() <= 0) {
        stopInactivityTimer();
        logoutUser();
        return;
    }
    remaining.setValue(remaining.value() - 1);
}

void InactivityWrapper::resetTimer()
{
    session::IntNotifier &remaining = session::SessionState::sessionTimeNotifier();
    // The role check keeps head managers' notifier untouched, since nothing counts it down for
    // them.
    if (!session::UserRole::isHeadManager(m_role) && remaining.value() < kResetThreshold)
        remaining.setValue(session::SessionState::kIdleLimitSeconds);
}

void InactivityWrapper::logoutUser()
{
    // The steps outlive this widget: the first one already replaces it.
    session::SignOut::run();
}

} // namespace veltora::app
