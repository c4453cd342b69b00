#pragma once

#include <QCoroTask>
#include <QObject>

#include <stdexcept>

namespace veltora::ui {

/// Raised when an awaited step did not finish within its time limit.
class TimeLimitExceeded : public std::runtime_error
{
public:
    explicit TimeLimitExceeded(int ms);
};

/// Awaits a step for at most a given time. A step that runs out of time is not cancelled:
/// it goes on in the background and its outcome is dropped.
class TimeLimit : public QObject
{
    Q_OBJECT
public:
    /// Completes with `task`, raises what it raises, or raises TimeLimitExceeded after
    /// `ms` milliseconds.
    static QCoro::Task<void> await(QCoro::Task<void> task, int ms);

signals:
    void settled();

private:
    using QObject::QObject;
};

} // namespace veltora::ui
