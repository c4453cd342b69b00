/*
 * Wraps a QTimer whose timeout is re-emitted as this object's timeout(); start, stop and isActive
 * forward to it and stay overridable.
 */
#include "app/session/periodic_timer.h"

namespace veltora::session {

PeriodicTimer::PeriodicTimer(QObject *parent)
    : QObject(parent)
{
    // A precise timer keeps the one-second counts close to real seconds.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PeriodicTimer::timeout);
}

PeriodicTimer::~PeriodicTimer() = default;

void PeriodicTimer::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void PeriodicTimer::stop()
{
    m_timer.stop();
}

bool PeriodicTimer::isActive() const
{
    return m_timer.isActive();
}

} // namespace veltora::session
