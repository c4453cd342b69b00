#include "app/ui/time_limit.h"

#include <QCoroSignal>
#include <QPointer>

#include <chrono>
#include <exception>
#include <memory>

namespace veltora::ui {

namespace {

struct Outcome
{
    bool done = false;
    std::exception_ptr error;
};

QCoro::Task<void> watch(QCoro::Task<void> task, std::shared_ptr<Outcome> outcome,
                        QPointer<TimeLimit> limit)
{
    try {
        co_await task;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (limit)
        emit limit->settled();
}

} // namespace

TimeLimitExceeded::TimeLimitExceeded(int ms)
    : std::runtime_error("no answer within " + std::to_string(ms) + " ms")
{}

QCoro::Task<void> TimeLimit::await(QCoro::Task<void> task, int ms)
{
    const int limitMs = ms;
    auto outcome = std::make_shared<Outcome>();
    QPointer<TimeLimit> limit = new TimeLimit;
    // Runs up to its first suspension now, then on its own.
    watch(std::move(task), outcome, limit);
    if (!outcome->done) {
        auto settled = qCoro(limit.data(), &TimeLimit::settled, std::chrono::milliseconds(limitMs));
        co_await settled;
    }
    // The signal may still be on the stack: the object goes later.
    if (limit)
        limit->deleteLater();
    if (!outcome->done)
        throw TimeLimitExceeded(limitMs);
    if (outcome->error)
        std::rethrow_exception(outcome->error);
}

} // namespace veltora::ui
