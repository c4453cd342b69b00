#pragma once

#include "platform/firestore/value.h"

#include <optional>

namespace veltora::app {

/// Decides what the root view shows from the sign-in flag, the authentication state
/// and the live profile document of the signed-in account; the first matching rule
/// wins.
class RootDecision
{
public:
    enum class AuthState { NotYetKnown, NoAccount, SignedIn };

    /// What the profile query has delivered so far.
    struct Profile
    {
        enum class State {
            Waiting,    ///< nothing delivered yet
            NoSnapshot, ///< the query failed
            Snapshot,
        };
        State state = State::Waiting;
        bool exists = false;
        /// The document's content as read; anything but a map is unusable.
        firestore::Value content;

        static Profile waiting() { return {}; }
        static Profile failed() { return {State::NoSnapshot, false, {}}; }
        static Profile missing() { return {State::Snapshot, false, {}}; }
        static Profile document(const firestore::Value &content)
        {
            return {State::Snapshot, true, content};
        }
    };

    /// The rules, in the order they are tried.
    enum class Rule {
        NotVerified,     ///< the sign-in flag is not set
        AuthPending,     ///< the authentication state is not known yet
        NoAccount,       ///< nobody is signed in
        ProfilePending,  ///< the profile has not been delivered yet
        ProfileUnusable, ///< no snapshot, no document, or content that is not a map
        RoleRefused,     ///< `role` is neither "admin" nor "yonetici"
        NeedsSecondStep, ///< `needs2faVerification` is `true`
        Dashboard,
    };

    enum class Shown { SignInScreen, ProgressView, Dashboard };

    static Rule decide(bool verified, AuthState auth, const Profile &profile);
    static Shown shownFor(Rule rule);

    /// Rules that show the same kind of view from the same place of the view tree;
    /// the root view keeps its current view while the slot stays the same.
    static int slotOf(Rule rule);
};

} // namespace veltora::app
