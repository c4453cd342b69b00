/*
 * Calls StaffInvitation directly, waiting on each task with blockingWait, with a yonetici signed
 * in on the fixture's embedded store. The tests check the account, the users and public_profiles
 * documents, the download token and the mail that an invitation or a reset leaves behind. They
 * also check how an existing member's account and fields are kept, that failed or refused calls
 * write nothing, and the address check.
 */
#include "app/staff/accounts/staff_invitation.h"
#include "tests/peers/blocking_wait.h"
#include "tests/staff/staff_fixture.h"

#include "app/services/account_guard.h"
#include "app/services/admin_auth_service.h"
#include "tests/support/store_image.h"

using namespace veltora;
using staff::StaffCredentials;
using staff::StaffInvitation;

namespace {

class StaffInvitationTest : public test::StaffFixture
{
protected:
    /// A head manager who invites and resets.
    void SetUp() override
    {
        StaffFixture::SetUp();
        // The inviter's profile is the one users document the failure tests expect to remain.
        inviter = addStaff("bas@veltora.test", "yonetici");
        signIn("bas@veltora.test", kPassword);
    }

    StaffCredentials invite(const QString &name, const QString &email, const QString &role,
                            const QMap<QString, bool> &permissions)
    {
        // The braces build the invitation form in its field order: name, address, role,
        // permissions.
        return veltora::testing::blockingWait(
            StaffInvitation::invite({name, email, role, permissions}));
    }

    /// The text of the error the call ends with, or "(no error)".
    template<typename T>
    static QString errorOf(QCoro::Task<T> task)
    {
        try {
            // The task is taken by value and moved in, so a task of any result type can be passed;
            // an exception not derived from std::exception escapes this helper.
            veltora::testing::blockingWait(std::move(task));
        } catch (const std::exception &e) {
            // This text is what the tests compare with the guard's refusal constants and the
            // account error.
            return StaffInvitation::errorText(e);
        }
        return QStringLiteral("(no error)");
    }

    QString inviter;
};

} // namespace

TEST_F(StaffInvitationTest, AnInvitedAdminSignsInWithTheMailedTemporaryPassword)
{
    startMailSink();
    const StaffCredentials c = invite(QStringLiteral("  Zeynep Ak "),
                                      QStringLiteral(" Zeynep@Veltora.test "), "admin",
                                      {{"Soru Bankası", true}, {"Genel Özet", false}});
    // Name and address are trimmed, but the address keeps its capitals, here and in every document
    // it names.
    EXPECT_EQ(c.name, "Zeynep Ak");
    EXPECT_EQ(c.email, "Zeynep@Veltora.test");
    EXPECT_EQ(c.role, "admin");

    const QString uid = signIn(c.email, c.password);
    EXPECT_EQ(auth()->currentUser()->displayName, "Zeynep Ak");
    const firestore::DocumentSnapshot profile = get("users/" + uid);
    EXPECT_EQ(profile.get("displayName").toString(), "Zeynep Ak");
    EXPECT_EQ(profile.get("email").toString(), "Zeynep@Veltora.test");
    EXPECT_EQ(profile.get("role").toString(), "admin");
    EXPECT_EQ(profile.get("permissions"),
              firestore::Value(firestore::Map{{"Soru Bankası", true}, {"Genel Özet", false}}));
    // Both flags start true on a newly invited staff profile.
    EXPECT_EQ(profile.get("isFirstLogin"), firestore::Value(true));
    EXPECT_EQ(profile.get("mustChangePassword"), firestore::Value(true));
    EXPECT_EQ(profile.get("updatedAt").type(), firestore::Value::Type::Timestamp);
    const firestore::DocumentSnapshot publicProfile = get("public_profiles/" + uid);
    // The public profile holds only the role and the display name.
    EXPECT_EQ(publicProfile.data(),
              (firestore::Map{{"role", "admin"}, {"displayName", "Zeynep Ak"}}));

    // The download permission carries the code; the mail carries password and code.
    const firestore::DocumentSnapshot token = get("admin_download_tokens/Zeynep@Veltora.test");
    EXPECT_EQ(token.get("downloadCode").toString(), c.downloadCode);
    const QString mail = test::StaffFixture::mailText(1);
    EXPECT_TRUE(mail.contains(c.password));
    EXPECT_TRUE(mail.contains(c.downloadCode));
    EXPECT_TRUE(mail.contains("Zeynep@Veltora.test"));
}

TEST_F(StaffInvitationTest, AnExistingMemberKeepsHisAccountAndFields)
{
    const QString uid = addStaff("uye@veltora.test", "user",
                                 {{"xp", 3400}, {"permissions", firestore::Map{{"Eski", true}}}});
    const StaffCredentials c = invite(QString(), "uye@veltora.test", "yonetici",
                                      {{"Genel Özet", true}});
    // With no name given, the credentials carry one default name while the account and profile get
    // another, and the public profile shows a third.
    EXPECT_EQ(c.name, "Yeni Yönetici");
    // The member's old password no longer signs in; the new one opens the same account.
    EXPECT_FALSE(signsIn("uye@veltora.test", kPassword));
    EXPECT_EQ(signIn("uye@veltora.test", c.password), uid);
    EXPECT_EQ(auth()->currentUser()->displayName, "Yeni Yetkili");

    const firestore::DocumentSnapshot profile = get("users/" + uid);
    // Fields the invitation does not set, such as xp, survive on the existing profile.
    EXPECT_EQ(profile.get("xp").toInt(), 3400);
    EXPECT_EQ(profile.get("role").toString(), "yonetici");
    EXPECT_EQ(profile.get("displayName").toString(), "Yeni Yetkili");
    // A head manager's map is written all the same, merged into the stored one.
    EXPECT_EQ(profile.get("permissions.Genel Özet"), firestore::Value(true));
    EXPECT_EQ(get("public_profiles/" + uid).get("displayName").toString(), "Admin");
    // No sink configured: the mail fails, the invitation does not.
    EXPECT_TRUE(get("admin_download_tokens/uye@veltora.test").exists());
}

TEST_F(StaffInvitationTest, ResetGivesANewPasswordAndAsksForAPermanentOne)
{
    startMailSink();
    const QString uid = addStaff("mehmet@veltora.test", "yonetici",
                                 {{"mustChangePassword", false}, {"isFirstLogin", false}});
    const StaffCredentials c = veltora::testing::blockingWait(
        StaffInvitation::resetPassword("Mehmet Demir", "mehmet@veltora.test", "yonetici"));
    EXPECT_EQ(c.role, "yonetici");
    EXPECT_EQ(c.name, "Mehmet Demir");
    EXPECT_FALSE(signsIn("mehmet@veltora.test", kPassword));
    EXPECT_EQ(signIn("mehmet@veltora.test", c.password), uid);

    const firestore::DocumentSnapshot profile = get("users/" + uid);
    EXPECT_EQ(profile.get("role").toString(), "yonetici");
    EXPECT_EQ(profile.get("mustChangePassword"), firestore::Value(true));
    EXPECT_EQ(profile.get("isFirstLogin"), firestore::Value(true));
    // The reset stores a fresh download code under the address.
    EXPECT_EQ(get("admin_download_tokens/mehmet@veltora.test").get("downloadCode").toString(),
              c.downloadCode);
    EXPECT_TRUE(mailText(1).contains(c.password));
}

TEST_F(StaffInvitationTest, AFailedAccountCallWritesNothing)
{
    // A card without an address resets with the text it shows, which no account takes.
    const QString reset = errorOf(StaffInvitation::resetPassword("İsimsiz", "E-posta yok", "admin"));
    EXPECT_NE(reset, "(no error)");
    // The refusal comes before the token write.
    EXPECT_FALSE(get("admin_download_tokens/E-posta yok").exists());

    // Without an account admin the account step fails, and nothing may be written before or after
    // it.
    services::AdminAuthService::setAccountAdmin(nullptr);
    const QString invited = errorOf(
        StaffInvitation::invite({"Can", "can@veltora.test", "admin", {{"Genel Özet", true}}}));
    EXPECT_TRUE(invited.endsWith("Hizmet hesabı yetkilendirme jetonu temin edilemedi."))
        << invited.toStdString();
    EXPECT_EQ(veltora::testing::blockingWait(db()->collection("users").get()).size(), 1)
        << "the inviter's profile only";
    // The inviter's setup leaves this collection empty, so any document here would come from the
    // failed invitation.
    EXPECT_TRUE(veltora::testing::blockingWait(db()->collection("public_profiles").get()).empty());
}

TEST_F(StaffInvitationTest, AddressesWithoutAtAreRefusedBeforeAnyWrite)
{
    for (const QString &email : {QString(), QStringLiteral("   "), QStringLiteral("zeynep")})
        EXPECT_EQ(StaffInvitation::checkEmail(email), StaffInvitation::kInvalidEmail);
    // After trimming, an @ is enough here: a@b, with no dot in the domain, passes.
    EXPECT_EQ(StaffInvitation::checkEmail(QStringLiteral(" a@b ")), std::nullopt);
}

// A password reset reaches a staff member's account only, never one's own (changed in the
// profile settings) and only by a head manager; a refused reset changes no document and no
// password.
TEST_F(StaffInvitationTest, RefusedResetsChangeNoPasswordAndNoDocument)
{
    addStaff("uye@veltora.test", "user");
    addStaff("ogretmen@veltora.test", "ogretmen");
    addStaff("ayse@veltora.test", "admin");
    // Each case names the viewer who signs in, the card's address and the refusal expected.
    const struct
    {
        const char *viewer;
        const char *target;
        QString refusal;
    } cases[] = {
        {"bas@veltora.test", "uye@veltora.test", services::AccountGuard::kNotStaff},
        {"bas@veltora.test", "ogretmen@veltora.test", services::AccountGuard::kNotStaff},
        {"bas@veltora.test", "bas@veltora.test", services::AccountGuard::kSelfPassword},
        {"bas@veltora.test", "BAS@veltora.test", services::AccountGuard::kSelfPassword},
        {"ayse@veltora.test", "bas@veltora.test", services::AccountGuard::kHeadManagersOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.viewer) + " -> " + c.target);
        // Each case signs in as its own viewer, replacing the previous session.
        signIn(QString::fromLatin1(c.viewer), kPassword);
        const test::StoreImage before = test::StoreImage::of(store->storePath());
        EXPECT_EQ(errorOf(StaffInvitation::resetPassword("Ad", QString::fromLatin1(c.target),
                                                         "yonetici")),
                  c.refusal);
        // The whole store file is compared, so nothing held in it may change on a refusal.
        EXPECT_TRUE(test::StoreImage::of(store->storePath()) == before);
    }
}
