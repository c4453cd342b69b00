#include "admin_dashboard.h"
#include "panel_module.h"
#include "question_bank_fixture.h"
#include "question_modules.h"
#include "question_tab_button.h"
#include "question_tab_selector.h"
#include "question_upload_view.h"
#include "session_state.h"
#include "test_list_view.h"

using namespace veltora;

namespace {

class DashboardModuleTest : public test::QuestionBankFixture
{
protected:
    void SetUp() override
    {
        test::QuestionBankFixture::SetUp();
        app::SessionState::isSession2faVerified().setValue(true);
        questions::QuestionModules::registerScreens();
    }

    void TearDown() override
    {
        AdminDashboard::unregisterScreen(PanelModule::kQuestions);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::SessionState::isSession2faVerified().setValue(false);
        test::QuestionBankFixture::TearDown();
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

TEST_F(DashboardModuleTest, SoruBankasiOpensTheQuestionBankWithTheViewersRole)
{
    set("users/" + admin.uid,
        {{"role", "admin"},
         {"displayName", "Ayşe Yılmaz"},
         {"permissions", firestore::Map{{PanelModule::kQuestions, true}}}});
    signIn(admin);
    window->resize(1400, 900);
    auto dashboard = new AdminDashboard(window.get());
    dashboard->resize(window->size());
    window->show();
    dashboard->show();
    ASSERT_TRUE(waitFor([&] { return dashboard->view() == AdminDashboard::View::Frame; }));
    dashboard->selectModule(PanelModule::kQuestions);
    questions::QuestionUploadView *screen = nullptr;
    ASSERT_TRUE(waitFor([&] {
        screen = qobject_cast<questions::QuestionUploadView *>(dashboard->contentScreen());
        return screen != nullptr;
    }));
    // An admin's wording: tests go to a head manager for approval.
    EXPECT_EQ(screen->tabSelector()->tab(2)->text(), "YÜKLEDİĞİM TESTLER & DURUMLAR");
    EXPECT_EQ(screen->testList()->wipeButton(), nullptr);
}

} // namespace
