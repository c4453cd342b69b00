#pragma once

#include <QTest>

#include <functional>

namespace veltora::test {

/// How long a test waits for what it expects before it fails.
inline constexpr int kWaitMs = 30000;

/// Runs the event loop (deferred deletions included) until `condition` holds; false when
/// `timeoutMs` passed first.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace veltora::test
