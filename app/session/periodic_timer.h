#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace veltora::session {

/// A repeating tick source. The idle watcher and the sign-in screen count with one;
/// tests hand them one that ticks on demand instead of waiting real seconds.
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

/// Makes a tick source owned by `parent`.
using PeriodicTimerFactory = std::function<PeriodicTimer *(QObject *parent)>;

} // namespace veltora::session
