#pragma once

#include <QCoroTask>

namespace veltora::session {

/// The three sign-out steps shared by the idle watcher, the dashboard and the
/// access-denied view.
class SignOut
{
public:
    /// 1. clears the sign-in flag at once; 2. marks the signed-in account's profile as
    /// needing a second step (a failure, a missing document included, is ignored);
    /// 3. signs out of the authentication client. Never raises; callers may drop the
    /// task, the steps still run to the end.
    static QCoro::Task<void> run();
};

} // namespace veltora::session
