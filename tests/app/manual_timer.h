#pragma once

#include "app/session/periodic_timer.h"

#include <QList>
#include <QPointer>

namespace veltora::app::test {

/// A tick source that ticks only when told to.
class ManualTimer : public veltora::session::PeriodicTimer
{
    Q_OBJECT
public:
    using veltora::session::PeriodicTimer::PeriodicTimer;

    void start(int intervalMs) override
    {
        m_interval = intervalMs;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const { return m_interval; }

    /// Ticks `count` times, as long as the timer runs.
    void fire(int count = 1)
    {
        for (int i = 0; i < count && m_active; ++i)
            emit timeout();
    }

private:
    bool m_active = false;
    int m_interval = 0;
};

/// Hands out manual timers and remembers them.
struct ManualTimers
{
    QList<QPointer<ManualTimer>> made;

    veltora::session::PeriodicTimerFactory factory()
    {
        return [this](QObject *parent) {
            auto *timer = new ManualTimer(parent);
            made.append(timer);
            return timer;
        };
    }
    ManualTimer *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
};

} // namespace veltora::app::test
