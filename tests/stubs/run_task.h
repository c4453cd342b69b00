#pragma once

#include <QCoroTask>

#include <utility>

namespace veltora::test {

/// Runs `task` to its end on a nested event loop and gives back its result (or throws).
template<typename T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace veltora::test
