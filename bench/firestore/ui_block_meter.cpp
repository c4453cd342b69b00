/*
 * Tracks the longest stall of the event loop with a 1 ms precise timer, each tick measuring the
 * time since the one before.
 */
#include "bench/firestore/ui_block_meter.h"

namespace veltora::bench {

UiBlockMeter::UiBlockMeter(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(1);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &UiBlockMeter::tick);
}

void UiBlockMeter::start()
{
    m_clock.start();
    m_lastNs = 0;
    m_longestNs = 0;
    m_timer.start();
}

void UiBlockMeter::stop()
{
    tick();
    m_timer.stop();
}

void UiBlockMeter::pause()
{
    tick();
    m_timer.stop();
}

void UiBlockMeter::resume()
{
    // Starting again from now keeps the paused stretch out of the next gap.
    m_lastNs = m_clock.nsecsElapsed();
    m_timer.start();
}

void UiBlockMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // Subtracting the 1 ms interval leaves only the delay, so ticks 5 ms apart count as a 4 ms
    // block.
    const qint64 gap = now - m_lastNs - 1000000;
    if (gap > m_longestNs) {
        m_longestNs = gap;
        m_longestPhase = m_phase;
    }
    m_lastNs = now;
}

} // namespace veltora::bench
