/*
 * Each process-wide notifier is a function-local static: it is made on the first call and shared
 * by every later caller.
 */
#include "app/session/session_state.h"

namespace veltora::session {

BoolNotifier &SessionState::isSession2faVerified()
{
    static BoolNotifier notifier(false);
    return notifier;
}

IntNotifier &SessionState::sessionTimeNotifier()
{
    static IntNotifier notifier(kIdleLimitSeconds);
    return notifier;
}

} // namespace veltora::session
