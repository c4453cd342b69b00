#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/panel_module.h"
#include "app/inactivity_wrapper.h"
#include "app/my_app.h"

#include <QAbstractButton>

namespace veltora::test {

TEST_F(DashboardFixture, RootViewShowsTheDashboardAndItsSignOutReturnsToTheSignInScreen)
{
    signIn(adminWith({dashboard::PanelModule::kSummary}));
    app::MyApp root;
    root.resize(1400, 900);
    root.show();
    ASSERT_TRUE(
        waitFor([&root] { return root.currentRule() == app::RootDecision::Rule::Dashboard; }));
    auto *wrapper = qobject_cast<app::InactivityWrapper *>(root.currentView());
    ASSERT_NE(wrapper, nullptr);
    auto *shown = qobject_cast<dashboard::AdminDashboard *>(wrapper->dashboard());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(
        waitFor([shown] { return shown->view() == dashboard::AdminDashboard::View::Frame; }));

    shown->sidebar()->logoutButton()->click();
    EXPECT_TRUE(
        waitFor([&root] { return root.currentRule() == app::RootDecision::Rule::NotVerified; }));
    EXPECT_TRUE(waitFor([this] { return !auth()->currentUser(); }));
}

} // namespace veltora::test
