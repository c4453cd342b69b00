#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace veltora::bench {

/// Measures how long the thread's event loop was kept from running: a 1 ms timer
/// notes the longest gap between two of its ticks.
class UiBlockMeter : public QObject
{
    Q_OBJECT
public:
    explicit UiBlockMeter(QObject *parent = nullptr);

    void start();
    void stop();
    /// Leaves out a stretch of the caller's own work on the thread.
    void pause();
    void resume();
    /// Names what runs now; the longest block is told with the name of its stretch.
    void setPhase(const QString &phase) { m_phase = phase; }
    /// The longest gap between ticks, less the timer's own interval, in milliseconds.
    double longestBlockMs() const { return m_longestNs / 1e6; }
    QString longestBlockPhase() const { return m_longestPhase; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    QString m_phase;
    QString m_longestPhase;
};

} // namespace veltora::bench
