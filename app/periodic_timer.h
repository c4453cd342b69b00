#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace veltora::app {

/// A repeating tick source. The idle watcher counts with one; tests hand it one that
/// ticks on demand instead of waiting real seconds.
class PeriodicTimer : public QObject
{
    Q_OBJECT
public:
    explicit PeriodicTimer(QObject *parent = nullptr);
    ~PeriodicTimer() override;

    virtual void start(int intervalMs);
    virtual void stop();
    virtual bool isActive() const;

signals:
    void timeout();

private:
    QTimer m_timer;
};

/// Makes the tick source of the idle watcher, owned by `parent`.
using PeriodicTimerFactory = std::function<PeriodicTimer *(QObject *parent)>;

} // namespace veltora::app
