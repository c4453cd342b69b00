// The author's account road on the cloud accounts, against the authentication emulator
// of tests/peers; the documents stay in the embedded store.
#ifdef VELTORA_BLOG_CLOUD_TESTS

#include "app/content/blog/blog_author_accounts.h"
#include "app/services/admin_auth_service.h"
#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/auth/cloud/cloud_auth_backend.h"
#include "tests/content/blog/blog_fixture.h"
#include "tests/peers/auth_emulator.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"

using namespace veltora;
using content::BlogAuthorAccounts;
using veltora::testing::AuthEmulator;
using veltora::testing::blockingWait;

namespace {

class BlogCloudEmulator : public test::BlogFixture
{
protected:
    // Puts cloud accounts beside the embedded store: the emulator's account admin serves the
    // author road, and a cloud-backed Auth replaces the current instance, which is kept in
    // previous for TearDown.
    void SetUp() override
    {
        BlogFixture::SetUp();
        const int port = veltora::testing::TestPeers::authEmulatorPort();
        // A fatal failure here ends SetUp, and googletest then does not run the test body.
        ASSERT_GT(port, 0) << "the authentication emulator is not running";
        config = veltora::testing::AuthEmulator::config(port);
        cloudAdmin = veltora::testing::AuthEmulator::accountAdmin(config);
        services::AdminAuthService::setAccountAdmin(cloudAdmin.get());
        previous = auth::Auth::instance();
        cloudAuth = std::make_unique<auth::Auth>(std::make_unique<auth::CloudAuthBackend>(config));
        auth::Auth::setInstance(cloudAuth.get());
        // The signed-in staff member, an admin, on the cloud accounts.
        const QString email = AuthEmulator::uniqueEmail();
        const QString uid = blockingWait(cloudAdmin->createUser(email, kPassword, {})).uid;
        set(QStringLiteral("users/") + uid, {{"role", "admin"}});
        // The profile with the admin role sits in the embedded store under the cloud account's id
        // and is written before signing in.
        blockingWait(cloudAuth->signInWithEmailAndPassword(email, kPassword));
    }

    void TearDown() override
    {
        // Undone in reverse order: the previous Auth is restored before cloudAuth is destroyed, so
        // the instance never points at a deleted object.
        auth::Auth::setInstance(previous);
        services::AdminAuthService::setAccountAdmin(nullptr);
        cloudAuth.reset();
        cloudAdmin.reset();
        BlogFixture::TearDown();
    }

    /// The account id the address signs in with on the cloud accounts, or empty.
    QString cloudSignIn(const QString &email, const QString &password)
    {
        // A separate backend for each check keeps cloudAuth's staff session signed in; a failed
        // sign-in gives an empty id, which differs from any real uid.
        auth::CloudAuthBackend accounts(config);
        try {
            return blockingWait(accounts.signInWithEmailAndPassword(email, password)).uid;
        } catch (const auth::AuthException &) {
            return {};
        }
    }

    BlogAuthorAccounts::Created create(const QString &email, const QString &password)
    {
        // The title field is left empty for the cloud cases.
        return blockingWait(BlogAuthorAccounts::create(
            BlogAuthorAccounts::trimmed({email, QStringLiteral("Bulut Yazar"), {}, password})));
    }

    auth::CloudAuthConfig config;
    std::unique_ptr<auth::CloudAccountAdmin> cloudAdmin;
    std::unique_ptr<auth::Auth> cloudAuth;
    auth::Auth *previous = nullptr;
};

} // namespace

TEST_F(BlogCloudEmulator, NewAndExistingAccountsAndAResetThatSignsIn)
{
    const QString email = AuthEmulator::uniqueEmail();
    const BlogAuthorAccounts::Created created = create(email, QStringLiteral("VtAb3#cdefg"));
    EXPECT_TRUE(created.newAccount);
    EXPECT_EQ(cloudSignIn(email, QStringLiteral("VtAb3#cdefg")), created.uid);
    EXPECT_EQ(get(QStringLiteral("blog_authors/") + created.uid).get("tempPassword").toString(),
              QStringLiteral("VtAb3#cdefg"));

    // The service says EMAIL_EXISTS: the existing-account road, by the profile's id.
    const BlogAuthorAccounts::Created again = create(email, QStringLiteral("VtOther#234"));
    EXPECT_FALSE(again.newAccount);
    EXPECT_EQ(again.uid, created.uid);
    // The second password is not applied to an account that already exists.
    EXPECT_EQ(cloudSignIn(email, QStringLiteral("VtAb3#cdefg")), created.uid)
        << "the password stays";

    blockingWait(BlogAuthorAccounts::resetTempPassword(created.uid, QStringLiteral("VtNew#2345x")));
    EXPECT_EQ(cloudSignIn(email, QStringLiteral("VtNew#2345x")), created.uid);

    // A refused sign-up names the service's message only.
    try {
        // A two-character password must be refused by the service. The error must give the
        // service's code after the prefix and must not contain the API key string.
        create(AuthEmulator::uniqueEmail(), QStringLiteral("12"));
        ADD_FAILURE() << "a two-character password was accepted";
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("Firebase Auth Hatası: WEAK_PASSWORD")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("fake-api-key")));
    }
}

#endif
