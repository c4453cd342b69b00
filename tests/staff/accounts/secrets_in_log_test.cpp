#include "tests/peers/blocking_wait.h"
#include "tests/staff/screen_helpers.h"
#include "tests/staff/staff_fixture.h"
#include "tests/stubs/log_capture.h"

#include "app/staff/accounts/credentials_dialog.h"
#include "app/staff/accounts/invitation_dialog.h"
#include "app/staff/accounts/staff_invitation.h"
#include "app/ui/admin_text_field.h"

#include <QLineEdit>
#include <QLoggingCategory>

using namespace veltora;
using namespace veltora::staff;
using veltora::testing::blockingWait;

namespace {

class StaffSecretsInLogTest : public test::StaffFixture
{};

} // namespace

TEST_F(StaffSecretsInLogTest, TemporaryPasswordsAndDownloadCodesStayOutOfTheDebugLog)
{
    // Invitations and resets are a head manager's.
    addStaff("bas@veltora.test", "yonetici");
    signIn("bas@veltora.test");
    startMailSink();
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QList<StaffCredentials> handedOver;
    test::LogCapture log;
    // Everything the panel writes; Qt's own debug categories (such as the accessibility
    // cache, which names every label's text) are off outside of debugging sessions.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true\nqt.*.debug=false"));

    // The invitation through its dialog, the hand-over's designed mail and copy.
    auto dialog = new InvitationDialog(&window);
    QTest::keyClicks(dialog->nameField()->lineEdit(), "Zeynep Ak");
    QTest::keyClicks(dialog->emailField()->lineEdit(), "zeynep@veltora.test");
    test::click(dialog->submitButton());
    ASSERT_TRUE(waitFor([&] { return ui::ModalSheet::topmost<CredentialsDialog>(&window); }, 15000));
    CredentialsDialog *credentials = ui::ModalSheet::topmost<CredentialsDialog>(&window);
    handedOver << credentials->credentials();
    test::click(credentials->designedMailButton());
    ASSERT_TRUE(waitFor([&] { return test::barText(&window).startsWith("✨"); }, 15000));
    test::click(credentials->copyButton());

    // A reset, a second invitation of the same address, and a reset that fails.
    handedOver << blockingWait(
        StaffInvitation::resetPassword("Zeynep Ak", "zeynep@veltora.test", "admin"));
    handedOver << blockingWait(
        StaffInvitation::invite({"Zeynep Ak", "zeynep@veltora.test", "yonetici", {}}));
    try {
        blockingWait(StaffInvitation::resetPassword("İsimsiz", "E-posta yok", "admin"));
    } catch (const std::exception &) {
    }

    const QString logged = log.all();
    ASSERT_TRUE(logged.contains("zeynep@veltora.test")) << "the roads log their steps";
    for (const StaffCredentials &c : handedOver) {
        EXPECT_FALSE(logged.contains(c.password)) << "logged: " << c.password.toStdString();
        EXPECT_FALSE(logged.contains(c.downloadCode)) << "logged: " << c.downloadCode.toStdString();
    }
    // The mails carry them, so the scan looks at the right values.
    EXPECT_TRUE(mailText(1).contains(handedOver.first().password));
}
