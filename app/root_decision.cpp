/*
 * Turns the sign-in flag, the authentication state and the profile delivery into a rule, then maps
 * each rule to a kind of view and a slot. decide() is the only place that reads the inputs;
 * shownFor() and slotOf() only classify its result.
 */
#include "app/root_decision.h"

#include "app/session/user_profile.h"

namespace veltora::app {

RootDecision::Rule RootDecision::decide(bool verified, AuthState auth, const Profile &profile)
{
    if (!verified)
        return Rule::NotVerified;
    switch (auth) {
    case AuthState::NotYetKnown:
        return Rule::AuthPending;
    case AuthState::NoAccount:
        return Rule::NoAccount;
    case AuthState::SignedIn:
        break;
    }
    if (profile.state == Profile::State::Waiting)
        return Rule::ProfilePending;
    // A failed query, a missing document and non-map content all end up here, and shownFor() gives
    // them the progress view rather than the sign-in screen.
    if (profile.state == Profile::State::NoSnapshot || !profile.exists
        || profile.content.type() != firestore::Value::Type::Map)
        return Rule::ProfileUnusable;
    // The profile reader is built only once the content is known to be a map.
    const session::UserProfile reader(profile.content.toMap());
    if (!reader.mayUsePanel())
        return Rule::RoleRefused;
    if (reader.needs2faVerification())
        return Rule::NeedsSecondStep;
    return Rule::Dashboard;
}

RootDecision::Shown RootDecision::shownFor(Rule rule)
{
    switch (rule) {
    case Rule::AuthPending:
    case Rule::ProfilePending:
    case Rule::ProfileUnusable:
        return Shown::ProgressView;
    case Rule::Dashboard:
        return Shown::Dashboard;
    case Rule::NotVerified:
    case Rule::NoAccount:
    case Rule::RoleRefused:
    case Rule::NeedsSecondStep:
        break;
    }
    return Shown::SignInScreen;
}

int RootDecision::slotOf(Rule rule)
{
    switch (rule) {
    case Rule::NotVerified:
        return 0;
    case Rule::AuthPending:
        return 1;
    case Rule::NoAccount:
        return 2;
    case Rule::ProfilePending:
    case Rule::ProfileUnusable:
        return 3;
    case Rule::RoleRefused:
    case Rule::NeedsSecondStep:
        return 4;
    case Rule::Dashboard:
        break;
    }
    // Dashboard alone has slot 5. A change from RoleRefused to NeedsSecondStep stays in slot 4.
    return 5;
}

} // namespace veltora::app
