#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

namespace veltora::firestore::conformance {

/// Runs a task to its end in a nested event loop and answers its result; an error the
/// task raised is raised here.
template<typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> t, std::exception_ptr &e) -> QCoro::Task<> {
            try {
                co_await std::move(t);
            } catch (...) {
                e = std::current_exception();
            }
        }(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result = QCoro::waitFor(
            [](QCoro::Task<T> t, std::exception_ptr &e) -> QCoro::Task<std::optional<T>> {
                try {
                    co_return co_await std::move(t);
                } catch (...) {
                    e = std::current_exception();
                    co_return std::nullopt;
                }
            }(std::move(task), error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace veltora::firestore::conformance
