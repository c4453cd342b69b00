// The staff screens end to end: a head manager's staff screen beside the real root view in
// which the invited admin signs in, on one temporary embedded store.
#include "tests/signin/sign_in_fixture.h"

#include "tests/peers/blocking_wait.h"
#include "tests/staff/screen_helpers.h"
#include "tests/stubs/shown_dialog.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/panel_module.h"
#include "app/inactivity_wrapper.h"
#include "app/services/admin_auth_service.h"
#include "app/signin/password_setup_dialog.h"
#include "app/signin/recovery_codes_dialog.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/accounts/audit_log_dialog.h"
#include "app/staff/accounts/audit_log_row.h"
#include "app/staff/accounts/credentials_dialog.h"
#include "app/staff/accounts/invitation_dialog.h"
#include "app/staff/accounts/permission_checklist.h"
#include "app/staff/accounts/permission_editor_dialog.h"
#include "app/staff/accounts/staff_card.h"
#include "app/staff/staff_modules.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "platform/auth/embedded_auth_backend.h"
#include "tests/stubs/wait_for.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace veltora;
using namespace veltora::staff;
using veltora::test::waitForDialog;
using Rule = app::RootDecision::Rule;

namespace {

// The permanent password the invited admin chooses in the setup dialog. After the reset it must
// stop working.
const QString kPermanent = QStringLiteral("Kalici-Sifre9");

using veltora::test::waitFor;

// Fixture with two desktops on one embedded store. The head manager's staff screen sits in a
// window of its own with a signed-in Auth client of its own. Beside it, the fixture's root view is
// where the invited admin signs in.
class StaffEndToEnd : public signin::test::SignInFixture
{
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        StaffModules::registerScreens();
        // Hooks the must-change-password check into the dashboard. The dialog's callback logs out
        // only if that dashboard still exists, which the QPointer guards.
        dashboard::AdminDashboard::setMustChangePasswordCheck(
            [](dashboard::AdminDashboard *dashboard) {
                const QPointer<dashboard::AdminDashboard> shown(dashboard);
                signin::PasswordSetupDialog::checkMustChangePassword(dashboard, [shown] {
                    if (shown)
                        shown->logout();
                });
            });
        // Gives the auth service the app's account admin for account writes. TearDown sets it back
        // to null.
        services::AdminAuthService::setAccountAdmin(m_app->accountAdmin());
        managerUid = createStaff(QStringLiteral("mehmet@veltora.test"),
                                 {{"role", "yonetici"}, {"displayName", "Mehmet Demir"}});
        // The head manager's desktop has its accounts client of its own, signed in.
        managerAccounts = std::make_unique<auth::Auth>(
            std::make_unique<auth::EmbeddedAuthBackend>(storePath()));
        // Blocks until the head manager is signed in with the fixture's password.
        QCoro::waitFor(
            managerAccounts->signInWithEmailAndPassword(QStringLiteral("mehmet@veltora.test"),
                                                        password()));
        // The staff screen is placed directly in a 1280x720 window rather than in a dashboard, and
        // it is built for a head manager.
        managerWindow = std::make_unique<QWidget>();
        managerWindow->resize(1280, 720);
        auto layout = new QVBoxLayout(managerWindow.get());
        staffScreen = new AdminManagementView("yonetici", {managerUid, "mehmet@veltora.test",
                                                           "Mehmet Demir", "yonetici"});
        layout->addWidget(staffScreen);
        managerWindow->show();
        // The window must be exposed before any click or card layout on the staff screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(managerWindow.get()));
    }

    void TearDown() override
    {
        // The window goes first, taking the staff screen with it, and only then the Auth client.
        // The static hooks are then cleared so later tests start without them.
        managerWindow.reset();
        managerAccounts.reset();
        dashboard::AdminDashboard::setMustChangePasswordCheck({});
        services::AdminAuthService::setAccountAdmin(nullptr);
        SignInFixture::TearDown();
    }

    /// The staff card of an account, expanded, once the live list shows it.
    StaffCard *expandedCard(const QString &uid)
    {
        // Returns null if the account never appears in the live model.
        if (!waitFor([&] { return staffScreen->staffModel()->rowOf(uid) >= 0; }))
            return nullptr;
        // Scrolls to the row and lays the cards out, so the card for that row exists before cardOf
        // is asked.
        staffScreen->staffList()->scrollToRow(staffScreen->staffModel()->rowOf(uid));
        staffScreen->staffList()->layoutCards();
        StaffCard *card = staffScreen->cardOf(uid);
        if (card && !card->isExpanded()) {
            // A click at (30,30) on the card is taken as the toggle that expands it.
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 30));
            staffScreen->staffList()->layoutCards();
            // The card is fetched again after the relayout instead of keeping the pointer from
            // before the click.
            card = staffScreen->cardOf(uid);
        }
        return card && card->isExpanded() ? card : nullptr;
    }

    /// Answers the open confirmation over the staff screen.
    bool confirm()
    {
        // Waits for a ConfirmSheet over the staff screen and clicks the button named "confirmYes".
        // It returns false if no sheet appears.
        ui::ConfirmSheet *sheet = nullptr;
        if (!waitFor(
                [&] { return (sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(staffScreen)); }))
            return false;
        test::click(sheet->findChild<QPushButton *>("confirmYes"));
        return true;
    }

    CredentialsDialog *credentialsShown()
    {
        CredentialsDialog *shown = nullptr;
        // Waits up to 15000 ms, since the credentials only appear after the account write
        // completes. It returns null on timeout.
        waitFor([&] { return (shown = ui::ModalSheet::topmost<CredentialsDialog>(staffScreen)); },
                15000);
        return shown;
    }

    dashboard::AdminDashboard *adminDashboard() const
    {
        // The admin's dashboard sits inside the InactivityWrapper that is the root's current view.
        // Each step yields null when the root, wrapper or dashboard is not there.
        auto *wrapper = m_root ? qobject_cast<app::InactivityWrapper *>(m_root->currentView())
                               : nullptr;
        return wrapper ? qobject_cast<dashboard::AdminDashboard *>(wrapper->dashboard()) : nullptr;
    }

    bool signsInWith(const QString &email, const QString &secret)
    {
        // Tries the credentials on a fresh backend over the store. An AuthException counts as a
        // refusal, while any other exception passes through to the test.
        auth::EmbeddedAuthBackend backend(storePath());
        try {
            veltora::testing::blockingWait(backend.signInWithEmailAndPassword(email, secret));
            return true;
        } catch (const auth::AuthException &) {
            return false;
        }
    }

    /// Runs a step of the head manager's desktop: its writes are checked against the
    /// account signed in there, not the admin's beside it.
    void asManager(const std::function<void()> &step)
    {
        // Swaps the global Auth instance to the head manager's for the step, then restores it. An
        // ASSERT inside the step only returns from the lambda, so the restore still runs.
        auth::Auth *panel = auth::Auth::instance();
        auth::Auth::setInstance(managerAccounts.get());
        step();
        auth::Auth::setInstance(panel);
    }

    // Uid of the head manager created in SetUp.
    QString managerUid;
    std::unique_ptr<auth::Auth> managerAccounts;
    std::unique_ptr<QWidget> managerWindow;
    // Owned by managerWindow through its layout, so it is destroyed when the window is reset.
    AdminManagementView *staffScreen = nullptr;
};

} // namespace

// The full life of an invited admin: the invitation, the first sign-in with a forced password
// change, a permission grant, a password reset and the demotion, each checked on both desktops.
TEST_F(StaffEndToEnd, InviteSignInEditResetAndDemote)
{
    // The head manager invites an admin with two permissions.
    test::click(staffScreen->inviteButton());
    auto *invitation = ui::ModalSheet::topmost<InvitationDialog>(staffScreen);
    ASSERT_TRUE(invitation);
    QTest::keyClicks(invitation->nameField()->lineEdit(), "Zeynep Ak");
    QTest::keyClicks(invitation->emailField()->lineEdit(), "zeynep@veltora.test");
    // After the toggle and the two ticks, the card later reports exactly two active permissions,
    // and the admin's sidebar shows just these two.
    test::click(invitation->toggleAllButton());
    test::tick(invitation->checklist()->box(dashboard::PanelModule::kQuestions));
    test::tick(invitation->checklist()->box("Duyuru Yönetimi"));
    CredentialsDialog *handOver = nullptr;
    // The submit runs under the head manager's Auth, so the account creation is checked against
    // that account.
    asManager([&] {
        test::click(invitation->submitButton());
        handOver = credentialsShown();
    });
    ASSERT_TRUE(handOver);
    // The credentials are copied out before OK closes the dialog that holds them.
    const StaffCredentials invited = handOver->credentials();
    test::click(handOver->okButton());

    // The admin signs in with the temporary password and is made to choose a permanent one.
    openPanel();
    // Returns the mailed code of the second step, or an empty string if that step was not reached.
    const QString code = reachSecondStep(invited.email, invited.password);
    ASSERT_FALSE(code.isEmpty());
    submitCode(code);
    signin::PasswordSetupDialog *setup = waitForDialog<signin::PasswordSetupDialog>();
    ASSERT_NE(setup, nullptr);
    setup->passwordField()->setText(kPermanent);
    setup->repetitionField()->setText(kPermanent);
    QTest::mouseClick(setup->saveButton(), Qt::LeftButton);
    signin::RecoveryCodesDialog *codes = waitForDialog<signin::RecoveryCodesDialog>();
    ASSERT_NE(codes, nullptr);
    QTest::mouseClick(codes->findChild<ui::AdminPrimaryButton *>("finish"), Qt::LeftButton);
    // First the root must choose the dashboard, and then the dashboard must reach its frame view
    // before its modules can be read.
    ASSERT_TRUE(waitFor([&] { return m_root->currentRule() == Rule::Dashboard; }));
    ASSERT_TRUE(waitFor([&] {
        return adminDashboard()
               && adminDashboard()->view() == dashboard::AdminDashboard::View::Frame;
    }));
    const QString uid = auth()->currentUser()->uid;
    // Exactly the two granted modules, in this order.
    EXPECT_EQ(adminDashboard()->visibleModules(),
              (QStringList{dashboard::PanelModule::kQuestions, "Duyuru Yönetimi"}));

    // An admin never reaches the staff screen's content.
    adminDashboard()->selectModule(dashboard::PanelModule::kAdmins);
    // Selecting the admins module is refused: the selected index does not point at it and no
    // management view is built.
    EXPECT_NE(dashboard::PanelModule::all().at(adminDashboard()->selectedIndex()).title,
              dashboard::PanelModule::kAdmins);
    EXPECT_FALSE(qobject_cast<AdminManagementView *>(adminDashboard()->contentScreen()));

    // The head manager grants the summary; the admin's sidebar follows.
    StaffCard *card = expandedCard(uid);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->subtitleLabel()->text(), "zeynep@veltora.test • 2 Aktif Yetki");
    test::click(card->editPermissionsButton());
    auto *editor = ui::ModalSheet::topmost<PermissionEditorDialog>(staffScreen);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->checklist()->box(dashboard::PanelModule::kQuestions)->isChecked());
    // Ticks the summary module as a third grant. The expected sidebar lists it before the other
    // two, which is not the order in which they were granted.
    test::tick(editor->checklist()->box(dashboard::PanelModule::kSummary));
    asManager([&] {
        test::click(editor->saveButton());
        // The editor closes once the save succeeds. The wait sits inside asManager so the write
        // still runs under the head manager's Auth.
        EXPECT_TRUE(
            waitFor([&] { return !ui::ModalSheet::topmost<PermissionEditorDialog>(staffScreen); }));
    });
    EXPECT_TRUE(waitFor([&] {
        return adminDashboard()
               && adminDashboard()->visibleModules()
                      == QStringList({dashboard::PanelModule::kSummary,
                                      dashboard::PanelModule::kQuestions, "Duyuru Yönetimi"});
    }));
    EXPECT_TRUE(waitFor([&] {
        StaffCard *shown = staffScreen->cardOf(uid);
        return shown && shown->subtitleLabel()->text().endsWith("3 Aktif Yetki");
    }));

    // The password reset: the permanent password stops working, the new one works.
    card = expandedCard(uid);
    ASSERT_TRUE(card);
    test::click(card->resetPasswordButton());
    asManager([&] {
        ASSERT_TRUE(confirm());
        handOver = credentialsShown();
    });
    ASSERT_TRUE(handOver);
    const StaffCredentials reset = handOver->credentials();
    test::click(handOver->okButton());
    // Each check signs in on a fresh backend. The old permanent password is refused and the reset
    // one is accepted, and the profile again demands a password change.
    EXPECT_FALSE(signsInWith(invited.email, kPermanent));
    EXPECT_TRUE(signsInWith(invited.email, reset.password));
    EXPECT_EQ(profile(uid).get("mustChangePassword"), firestore::Value(true));

    // Demotion signs the admin out of the panel.
    card = expandedCard(uid);
    ASSERT_TRUE(card);
    // The demotion runs under the head manager's Auth. The test waits there until the profile's
    // role reads "user".
    asManager([&] {
        test::click(card->demoteButton());
        ASSERT_TRUE(confirm());
        EXPECT_TRUE(waitFor([&] { return profile(uid).get("role").toString() == "user"; }));
    });
    // The admin's root leaves the dashboard rule once the role is lost.
    EXPECT_TRUE(waitFor([&] { return m_root->currentRule() != Rule::Dashboard; }));
    EXPECT_TRUE(waitFor([&] { return staffScreen->staffModel()->rowOf(uid) < 0; }));
    // The write's answer may come after the listener has dropped the row.
    EXPECT_TRUE(waitFor([&] { return test::barText(staffScreen) == AdminManagementView::kDemoted; }))
        << test::barText(staffScreen).toStdString();
    EXPECT_EQ(profile(uid).get("role").toString(), "user");
}

// A staff account signs in with one refused code and then the mailed one. The audit log on the
// head manager's screen then holds the failure and both success entries, each row drawn only in
// its kind's colour, with the expected name and device.
TEST_F(StaffEndToEnd, AuditLogShowsRealSignInsInTheirColours)
{
    createStaff("ayse@veltora.test", {{"role", "admin"}, {"displayName", "Ayşe Kaya"}});
    openPanel();
    // A wrong code at the second step, then the mailed one.
    const QString code = reachSecondStep("ayse@veltora.test");
    ASSERT_FALSE(code.isEmpty());
    // The wrong code is picked so that it differs from the real one: "111111" when the mailed code
    // is "000000", otherwise "000000".
    submitCode(code == "000000" ? "111111" : "000000");
    // The refusal must be handled before the right code is submitted.
    ASSERT_TRUE(settles());
    submitCode(code);
    ASSERT_TRUE(waitFor([&] { return m_root->currentRule() == Rule::Dashboard; }));

    test::click(staffScreen->auditLogButton());
    auto *viewer = ui::ModalSheet::topmost<AuditLogDialog>(staffScreen);
    ASSERT_TRUE(viewer);
    // At least three rows are expected: the refused code, the verified password and the successful
    // second step.
    ASSERT_TRUE(waitFor([&] {
        return viewer->page() == AuditLogDialog::Page::Log && viewer->logModel()->rowCount() >= 3;
    }));
    // The cards are laid out so that the cards list holds the rows before it is walked.
    viewer->logList()->layoutCards();
    const QColor red(0xEF, 0x44, 0x44);
    const QColor green(0x10, 0xB9, 0x81);
    QStringList actions;
    for (QWidget *card : viewer->logList()->cards()) {
        // The log list's cards are taken as AuditLogRow, and the row's action is read from the
        // model at the card's row.
        auto *row = static_cast<AuditLogRow *>(card);
        const QString action = viewer->logModel()
                                   ->snapshotAt(viewer->logList()->rowOf(card))
                                   .get("action")
                                   .toString();
        actions << action;
        // The icon is drawn in the kind's colour; the other kind's colour appears nowhere.
        const bool failed = action == QLatin1String("login_failed");
        EXPECT_TRUE(test::drawsColour(row, failed ? red : green)) << action.toStdString();
        EXPECT_FALSE(test::drawsColour(row, failed ? green : red)) << action.toStdString();
        // The refused code is recorded before the name is known.
        EXPECT_EQ(row->nameText(), failed ? "Yetkili Yönetici" : "Ayşe Kaya");
        EXPECT_EQ(row->deviceText(), "Windows Desktop");
    }
    // Each of the three expected actions occurs at least once.
    EXPECT_TRUE(actions.contains("login_failed"));
    EXPECT_TRUE(actions.contains("2fa_login_success"));
    EXPECT_TRUE(actions.contains("password_credentials_verified"));
}
