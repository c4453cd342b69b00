/*
 * Tests RootDecision, which picks a rule from the sign-in flag, the auth state and the profile,
 * and MyApp, which shows the view for that rule. The table test calls decide and shownFor
 * directly. RootViewTest builds the same situations on an embedded store, lets MyApp observe them,
 * and compares its rule and the object name of the view it shows. The later tests change the flag,
 * auth and profile while MyApp is shown and follow its rule.
 */
#include "app/inactivity_wrapper.h"
#include "app/my_app.h"
#include "app/root_decision.h"
#include "tests/app/app_test_fixture.h"

#include "platform/auth/embedded_auth_backend.h"
#include "tests/stubs/write_marker.h"

#include <QTest>

using namespace veltora;
using namespace veltora::app;
using namespace veltora::app::test;
using firestore::Map;
using firestore::Value;
using Rule = RootDecision::Rule;
using Shown = RootDecision::Shown;
using AuthState = RootDecision::AuthState;
using Profile = RootDecision::Profile;

namespace {

const char *viewName(Shown shown)
{
    // Dashboard leaves the switch because MyApp shows the inactivity wrapper around the dashboard,
    // not the dashboard itself.
    switch (shown) {
    case Shown::SignInScreen:
        return "LoginScreen";
    case Shown::ProgressView:
        return "ProgressView";
    case Shown::Dashboard:
        break;
    }
    return "InactivityWrapper";
}

/// Waits until the root view applies `rule`; a test fails if it never does.
bool rootReaches(const MyApp &root, Rule rule)
{
    return QTest::qWaitFor([&root, rule] { return root.currentRule() == rule; }, 3000);
}

QString shownName(const MyApp &root)
{
    return root.currentView() ? root.currentView()->objectName() : QStringLiteral("<none>");
}

} // namespace

// Every line of the decision, with the first matching rule winning.
TEST(RootDecisionTest, EveryRowOfTheTable)
{
    // The plain admin profile, used by rows whose outcome does not depend on the profile's
    // content.
    const Map admin{{"role", "admin"}};
    struct Case
    {
        const char *name;
        bool verified;
        AuthState auth;
        Profile profile;
        Rule rule;
        Shown shown;
    };
    // The rows show the precedence. A false flag wins over everything, even a good profile. An
    // unknown auth state comes next, then no account. The profile must then be delivered, exist
    // and be a map before the role is looked at, and a refused role wins over the second step.
    const Case cases[] = {
        {"flag off, signed in with a good profile", false, AuthState::SignedIn,
         Profile::document(admin), Rule::NotVerified, Shown::SignInScreen},
        {"flag off, nobody", false, AuthState::NoAccount, Profile::waiting(), Rule::NotVerified,
         Shown::SignInScreen},
        {"auth not yet known", true, AuthState::NotYetKnown, Profile::waiting(), Rule::AuthPending,
         Shown::ProgressView},
        {"no account", true, AuthState::NoAccount, Profile::document(admin), Rule::NoAccount,
         Shown::SignInScreen},
        {"profile not delivered", true, AuthState::SignedIn, Profile::waiting(),
         Rule::ProfilePending, Shown::ProgressView},
        {"profile query failed", true, AuthState::SignedIn, Profile::failed(),
         Rule::ProfileUnusable, Shown::ProgressView},
        {"profile missing", true, AuthState::SignedIn, Profile::missing(), Rule::ProfileUnusable,
         Shown::ProgressView},
        {"profile not a map", true, AuthState::SignedIn, Profile::document(Value("admin")),
         Rule::ProfileUnusable, Shown::ProgressView},
        {"no role", true, AuthState::SignedIn, Profile::document(Map{}), Rule::RoleRefused,
         Shown::SignInScreen},
        {"member", true, AuthState::SignedIn, Profile::document(Map{{"role", "user"}}),
         Rule::RoleRefused, Shown::SignInScreen},
        {"teacher", true, AuthState::SignedIn, Profile::document(Map{{"role", "ogretmen"}}),
         Rule::RoleRefused, Shown::SignInScreen},
        {"author", true, AuthState::SignedIn, Profile::document(Map{{"role", "yazar"}}),
         Rule::RoleRefused, Shown::SignInScreen},
        {"role with other case", true, AuthState::SignedIn,
         Profile::document(Map{{"role", "ADMIN"}}), Rule::RoleRefused, Shown::SignInScreen},
        {"admin needing the second step", true, AuthState::SignedIn,
         Profile::document(Map{{"role", "admin"}, {"needs2faVerification", true}}),
         Rule::NeedsSecondStep, Shown::SignInScreen},
        {"head manager needing the second step", true, AuthState::SignedIn,
         Profile::document(Map{{"role", "yonetici"}, {"needs2faVerification", true}}),
         Rule::NeedsSecondStep, Shown::SignInScreen},
        {"refused role wins over the second step", true, AuthState::SignedIn,
         Profile::document(Map{{"role", "user"}, {"needs2faVerification", true}}),
         Rule::RoleRefused, Shown::SignInScreen},
        {"admin", true, AuthState::SignedIn, Profile::document(admin), Rule::Dashboard,
         Shown::Dashboard},
        {"head manager", true, AuthState::SignedIn, Profile::document(Map{{"role", "yonetici"}}),
         Rule::Dashboard, Shown::Dashboard},
        {"second step flag as text", true, AuthState::SignedIn,
         Profile::document(Map{{"role", "admin"}, {"needs2faVerification", "true"}}),
         Rule::Dashboard, Shown::Dashboard},
        {"second step done", true, AuthState::SignedIn,
         Profile::document(Map{{"role", "admin"}, {"needs2faVerification", false}}),
         Rule::Dashboard, Shown::Dashboard},
    };
    // Role matching is exact: only admin and yonetici reach the dashboard, and ADMIN is refused.
    // The second step is required only for the boolean true; the text "true" does not require it.
    for (const Case &c : cases) {
        const Rule rule = RootDecision::decide(c.verified, c.auth, c.profile);
        EXPECT_EQ(rule, c.rule) << c.name;
        EXPECT_EQ(RootDecision::shownFor(rule), c.shown) << c.name;
    }
}

class RootViewTest : public AppTestFixture
{};

// The rows that the store can produce, through the root view on a real embedded store.
TEST_F(RootViewTest, ShowsTheViewOfEachRowOnTheStore)
{
    struct Case
    {
        const char *name;
        bool verified;
        bool signedIn;
        std::optional<Map> profile; ///< nothing: no document
        Rule rule;
    };
    // Only situations the store can produce are listed. An unknown auth state, a failed query and
    // a non-map profile stay in the table test.
    const Case cases[] = {
        {"flag off", false, true, Map{{"role", "admin"}}, Rule::NotVerified},
        {"nobody signed in", true, false, std::nullopt, Rule::NoAccount},
        {"no profile document", true, true, std::nullopt, Rule::ProfileUnusable},
        {"no role", true, true, Map{{"displayName", "Ali"}}, Rule::RoleRefused},
        {"member", true, true, Map{{"role", "user"}}, Rule::RoleRefused},
        {"needs the second step", true, true,
         Map{{"role", "admin"}, {"needs2faVerification", true}}, Rule::NeedsSecondStep},
        {"admin", true, true, Map{{"role", "admin"}, {"needs2faVerification", false}},
         Rule::Dashboard},
        {"head manager", true, true, Map{{"role", "yonetici"}}, Rule::Dashboard},
        {"second step flag as text", true, true,
         Map{{"role", "admin"}, {"needs2faVerification", "true"}}, Rule::Dashboard},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts signed out, because the previous case may have left its account signed
        // in.
        if (auth()->currentUser())
            QCoro::waitFor(auth()->signOut());
        if (c.signedIn) {
            const QString email = QStringLiteral("row%1@veltora.test").arg(++m_accounts);
            const QString uid = createAccount(email);
            // Without a profile the account exists but no users document does, which gives
            // ProfileUnusable.
            if (c.profile)
                setProfile(uid, *c.profile);
            signIn(email);
        }
        session::SessionState::isSession2faVerified().setValue(c.verified);

        // Built after the state is in place, so MyApp starts from the case's state.
        MyApp root;
        ASSERT_TRUE(rootReaches(root, c.rule));
        // It stays there: nothing later changes the outcome.
        ASSERT_TRUE(veltora::test::markerDelivered(db()));
        EXPECT_EQ(root.currentRule(), c.rule);
        EXPECT_EQ(shownName(root), QLatin1String(viewName(RootDecision::shownFor(c.rule))));
        if (c.rule == Rule::Dashboard) {
            auto *wrapper = qobject_cast<InactivityWrapper *>(root.currentView());
            ASSERT_NE(wrapper, nullptr);
            // A MyApp built with no arguments wraps a widget named AdminDashboard, and the wrapper
            // carries the profile's role.
            EXPECT_EQ(wrapper->dashboard()->objectName(), QStringLiteral("AdminDashboard"));
            EXPECT_EQ(wrapper->role(), c.profile->value(QStringLiteral("role")).toString());
        }
    }
}

TEST_F(RootViewTest, ShowsProgressUntilTheAuthenticationStateIsKnown)
{
    session::SessionState::isSession2faVerified().setValue(true);
    // A new client learns its first state from the event loop.
    auth::Auth fresh(std::make_unique<auth::EmbeddedAuthBackend>(storePath()));
    // Installed as the process instance so that MyApp observes this fresh client rather than the
    // fixture's.
    auth::Auth::setInstance(&fresh);
    MyApp root;
    // Checked at once, before the event loop runs, so the pending state is still visible.
    EXPECT_EQ(root.currentRule(), Rule::AuthPending);
    EXPECT_EQ(shownName(root), QStringLiteral("ProgressView"));
    ASSERT_TRUE(rootReaches(root, Rule::NoAccount));
    EXPECT_EQ(shownName(root), QStringLiteral("LoginScreen"));
    // fresh is destroyed when the test ends, so the store app's own Auth is installed again.
    auth::Auth::setInstance(m_app->auth());
}

TEST_F(RootViewTest, ProfileChangesWhileShownFlipTheViewLive)
{
    const QString uid = signedInStaff(Map{{"role", "admin"}, {"needs2faVerification", false}});
    session::SessionState::isSession2faVerified().setValue(true);
    MyApp root;
    ASSERT_TRUE(rootReaches(root, Rule::Dashboard));
    // QPointer turns null if the wrapper is deleted, so the later comparisons never touch a
    // destroyed widget.
    QPointer<QWidget> firstWrapper = root.currentView();

    // Later snapshots that keep the dashboard keep the same idle watcher.
    updateProfile(uid, Map{{"displayName", "Yeni Ad"}});
    ASSERT_TRUE(veltora::test::markerDelivered(db()));
    EXPECT_EQ(root.currentView(), firstWrapper.data());

    updateProfile(uid, Map{{"role", "user"}});
    ASSERT_TRUE(rootReaches(root, Rule::RoleRefused));
    EXPECT_EQ(shownName(root), QStringLiteral("LoginScreen"));
    EXPECT_TRUE(session::SessionState::isSession2faVerified().value())
        << "the root view signs nobody out";
    EXPECT_TRUE(auth()->currentUser().has_value());

    updateProfile(uid, Map{{"role", "admin"}});
    ASSERT_TRUE(rootReaches(root, Rule::Dashboard));
    EXPECT_NE(root.currentView(), firstWrapper.data()) << "coming back starts a new watcher";

    deleteProfile(uid);
    // Deleting the document gives the missing-profile case: a progress view, with the account
    // still signed in.
    ASSERT_TRUE(rootReaches(root, Rule::ProfileUnusable));
    EXPECT_EQ(shownName(root), QStringLiteral("ProgressView"));
    EXPECT_TRUE(auth()->currentUser().has_value()) << "a missing profile signs nobody out";

    // setProfile writes a new document, and yonetici brings the dashboard back.
    setProfile(uid, Map{{"role", "yonetici"}});
    ASSERT_TRUE(rootReaches(root, Rule::Dashboard));

    // Another desktop signing out with this account marks the profile.
    updateProfile(uid, Map{{"needs2faVerification", true}});
    ASSERT_TRUE(rootReaches(root, Rule::NeedsSecondStep));
    EXPECT_EQ(shownName(root), QStringLiteral("LoginScreen"));
}

TEST_F(RootViewTest, FollowsTheSignInFlagAndTheAuthenticationState)
{
    // The account is signed in, but the flag is still false from SetUp, so NotVerified comes
    // first.
    signedInStaff(Map{{"role", "yonetici"}});
    MyApp root;
    ASSERT_TRUE(rootReaches(root, Rule::NotVerified));

    session::SessionState::isSession2faVerified().setValue(true);
    ASSERT_TRUE(rootReaches(root, Rule::Dashboard));

    // Signing out with the flag still on gives NoAccount. Clearing the flag afterwards moves to
    // NotVerified, which wins over every other rule.
    QCoro::waitFor(auth()->signOut());
    ASSERT_TRUE(rootReaches(root, Rule::NoAccount));

    session::SessionState::isSession2faVerified().setValue(false);
    ASSERT_TRUE(rootReaches(root, Rule::NotVerified));
    EXPECT_EQ(shownName(root), QStringLiteral("LoginScreen"));
}
