#pragma once

#include "app/session/bool_notifier.h"
#include "app/session/int_notifier.h"

namespace veltora::session {

/// The process-wide values of the desktop sign-in, alive for the whole process.
class SessionState
{
public:
    /// Seconds an idle `admin` has left before being signed out.
    static constexpr int kIdleLimitSeconds = 600;

    /// True once the present desktop sign-in has passed its second step (mailed code,
    /// recovery code or QR approval); false when the process starts.
    static BoolNotifier &isSession2faVerified();
    /// The idle counter that the dashboard header shows; 600 when the process starts.
    static IntNotifier &sessionTimeNotifier();
};

} // namespace veltora::session
