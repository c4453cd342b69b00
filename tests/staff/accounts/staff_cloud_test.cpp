// The invitation's account road on the cloud accounts, against the authentication
// emulator of tests/peers; the documents stay in the embedded store.
#ifdef VELTORA_STAFF_CLOUD_TESTS

#include "app/services/account_guard.h"
#include "app/services/admin_auth_service.h"
#include "app/staff/accounts/staff_invitation.h"
#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/auth/cloud/cloud_auth_backend.h"
#include "tests/peers/auth_emulator.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"
#include "tests/staff/staff_fixture.h"

using namespace veltora;
using staff::StaffCredentials;
using staff::StaffInvitation;
using veltora::testing::AuthEmulator;
using veltora::testing::blockingWait;

namespace {

// Runs the invitation's account calls against the emulator while the documents and the signed-in
// viewer stay in the fixture's embedded store; the emulator's accounts are checked through the
// separate backend held here.
class StaffCloudEmulator : public test::StaffFixture
{
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        // A port of zero or less means no emulator was started, and the test stops before any
        // client is built.
        const int port = veltora::testing::TestPeers::authEmulatorPort();
        ASSERT_GT(port, 0) << "the authentication emulator is not running";
        config = veltora::testing::AuthEmulator::config(port);
        cloudAdmin = veltora::testing::AuthEmulator::accountAdmin(config);
        accounts = std::make_unique<auth::CloudAuthBackend>(config);
        // From here on AdminAuthService creates and updates accounts through the emulator's admin
        // rather than the embedded one.
        services::AdminAuthService::setAccountAdmin(cloudAdmin.get());
        // The inviting head manager (the documents and the viewer stay embedded).
        addStaff("bas@veltora.test", "yonetici");
        signIn("bas@veltora.test");
    }

    void TearDown() override
    {
        // The service's pointer is cleared before the admin it points to is freed, so it never
        // points at a freed admin between tests.
        services::AdminAuthService::setAccountAdmin(nullptr);
        accounts.reset();
        cloudAdmin.reset();
        StaffFixture::TearDown();
    }

    /// The account id the address signs in with, or empty when it is refused.
    QString cloudSignIn(const QString &email, const QString &password)
    {
        // Signs out after a successful sign-in so each check starts with no emulator user signed
        // in; a refused password arrives as AuthException and yields an empty id.
        try {
            const auth::AuthUser user = blockingWait(
                accounts->signInWithEmailAndPassword(email, password));
            blockingWait(accounts->signOut());
            return user.uid;
        } catch (const auth::AuthException &) {
            return {};
        }
    }

    auth::CloudAuthConfig config;
    std::unique_ptr<auth::CloudAccountAdmin> cloudAdmin;
    std::unique_ptr<auth::CloudAuthBackend> accounts;
};

} // namespace

TEST_F(StaffCloudEmulator, InvitationAndResetGiveWorkingTemporaryPasswords)
{
    const QString email = AuthEmulator::uniqueEmail();
    const StaffCredentials invited = blockingWait(
        StaffInvitation::invite({QStringLiteral("Deniz Kara"),
                                 email,
                                 QStringLiteral("admin"),
                                 {{QStringLiteral("Genel Özet"), true}}}));
    // The temporary password must work on the real account service, and the profile it opens must
    // carry the role and the must-change flag.
    const QString uid = cloudSignIn(email, invited.password);
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_EQ(get("users/" + uid).get("role").toString(), "admin");
    EXPECT_EQ(get("users/" + uid).get("mustChangePassword"), firestore::Value(true));

    const StaffCredentials reset = blockingWait(
        StaffInvitation::resetPassword(QStringLiteral("Deniz Kara"), email,
                                       QStringLiteral("admin")));
    EXPECT_NE(reset.password, invited.password);
    // The reset replaced the password of the same account: the invitation's password is refused
    // and the new one opens the same id.
    EXPECT_TRUE(cloudSignIn(email, invited.password).isEmpty());
    EXPECT_EQ(cloudSignIn(email, reset.password), uid);
}

TEST_F(StaffCloudEmulator, AnExistingAccountIsTakenOverAndABadAddressRefused)
{
    const QString email = AuthEmulator::uniqueEmail();
    // An account made directly on the emulator with its own password, with no staff profile in the
    // store.
    const auth::AuthUser member = blockingWait(
        cloudAdmin->createUser(email, QStringLiteral("uye-sifresi-1"), QString()));
    const StaffCredentials invited = blockingWait(
        StaffInvitation::invite({QString(), email, QStringLiteral("yonetici"), {}}));
    // The invitation takes that account over instead of creating a second one: its id is kept, its
    // old password stops working and, with no name given, its display name becomes the default
    // checked below.
    EXPECT_EQ(cloudSignIn(email, invited.password), member.uid);
    EXPECT_TRUE(cloudSignIn(email, QStringLiteral("uye-sifresi-1")).isEmpty());
    const auth::AuthUser found = *blockingWait(cloudAdmin->lookupByEmail(email));
    EXPECT_EQ(found.displayName, QStringLiteral("Yeni Yetkili"));

    try {
        blockingWait(StaffInvitation::resetPassword(QStringLiteral("İsimsiz"),
                                                    QStringLiteral("E-posta yok"),
                                                    QStringLiteral("admin")));
        ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
        // No account has that address: refused before the account service is asked.
        EXPECT_EQ(StaffInvitation::errorText(e), services::AccountGuard::kNotStaff);
    }
    // The refusal comes before any write, so no download token is stored under the non-address.
    EXPECT_FALSE(get("admin_download_tokens/E-posta yok").exists());
}

#endif
