#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace veltora::testing {

namespace detail {

template<typename T>
QCoro::Task<void> driveTask(QCoro::Task<T> task,
                            std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> &result,
                            std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result = true;
        } else {
            result = co_await std::move(task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

/// Runs an event loop until `task` ends and answers its result, or raises its error.
/// (QCoro::waitFor of this QCoro release never returns from a task that raises.)
template<typename T>
T blockingWait(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto driver = detail::driveTask<T>(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace veltora::testing
