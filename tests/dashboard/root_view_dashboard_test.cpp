/*
 * Checks that each way out of the dashboard brings the real root view back to the NotVerified
 * rule: the sidebar logout button, the account menu's logout entry and the idle timer. Each way
 * must also leave the auth user signed out and store needs2faVerification as true on the user's
 * profile. Every road runs on a fresh sign-in with the session marked 2FA-verified. The MyApp is
 * built on manual timers, so the idle road can fire a timer by hand.
 */
#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/panel_module.h"
#include "app/inactivity_wrapper.h"
#include "app/my_app.h"
#include "tests/app/manual_timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <functional>

namespace veltora::test {

namespace {

dashboard::AdminDashboard *shownDashboard(app::MyApp &root)
{
    // The root's current view is expected to be an InactivityWrapper holding the dashboard;
    // nullptr when either cast fails.
    auto *wrapper = qobject_cast<app::InactivityWrapper *>(root.currentView());
    return wrapper ? qobject_cast<dashboard::AdminDashboard *>(wrapper->dashboard()) : nullptr;
}

} // namespace

// Every road out of the dashboard goes through the real root view, whose sign-in screen
// signs the account out as soon as it is shown: the profile is still marked.
TEST_F(DashboardFixture, EverySignOutOfTheDashboardMarksTheProfile)
{
    using Road = std::function<void(app::MyApp &, app::test::ManualTimers &)>;
    const struct
    {
        const char *name;
        Road signOut;
    } roads[] = {
        {"sidebar",
         [](app::MyApp &root, app::test::ManualTimers &) {
             shownDashboard(root)->sidebar()->logoutButton()->click();
         }},
        {"account menu",
         [this](app::MyApp &root, app::test::ManualTimers &) {
             auto *account = shownDashboard(root)->header()->findChild<QPushButton *>(
                 QStringLiteral("headerAccount"));
             ASSERT_NE(account, nullptr);
             account->click();
             QPushButton *logout = nullptr;
             // The account menu shows up as a top-level QMenu, so every visible top-level menu is
             // polled until its logout button appears.
             ASSERT_TRUE(waitFor([&logout] {
                 for (QWidget *top : QApplication::topLevelWidgets()) {
                     if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
                         logout = menu->findChild<QPushButton *>(
                             QStringLiteral("accountMenuLogout"));
                 }
                 return logout != nullptr;
             }));
             logout->click();
         }},
        {"idle",
         [](app::MyApp &, app::test::ManualTimers &timers) {
             ASSERT_NE(timers.last(), nullptr);
             // Fires the newest of the manual timers created for this root.
             timers.last()->fire(601);
         }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        const QString uid = signIn(adminWith({dashboard::PanelModule::kSummary}));
        // The flag is set before root is built, so root's first decision already sees a verified
        // session.
        session::SessionState::isSession2faVerified().setValue(true);
        app::test::ManualTimers timers;
        app::MyApp root({}, timers.factory());
        root.resize(1400, 900);
        root.show();
        ASSERT_TRUE(
            waitFor([&root] { return root.currentRule() == app::RootDecision::Rule::Dashboard; }));
        dashboard::AdminDashboard *shown = shownDashboard(root);
        ASSERT_NE(shown, nullptr);
        // The test waits until the dashboard shows its frame view, so signing out starts from the
        // running dashboard.
        ASSERT_TRUE(
            waitFor([shown] { return shown->view() == dashboard::AdminDashboard::View::Frame; }));

        road.signOut(root, timers);
        EXPECT_TRUE(waitFor(
            [&root] { return root.currentRule() == app::RootDecision::Rule::NotVerified; }));
        EXPECT_TRUE(waitFor([this] { return !auth()->currentUser(); }));
        EXPECT_TRUE(waitFor([this, &uid] {
            return get(QStringLiteral("users/") + uid).get(QStringLiteral("needs2faVerification"))
                   == firestore::Value(true);
        }));
    }
}

} // namespace veltora::test
