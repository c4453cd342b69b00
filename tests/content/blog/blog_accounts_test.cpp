// The author roads end to end on the embedded store and accounts.
#include "app/content/blog/blog_author_accounts.h"
#include "app/content/blog/blog_author_store.h"
#include "app/services/admin_auth_service.h"
#include "tests/content/blog/blog_fixture.h"
#include "tests/peers/blocking_wait.h"
#include "tests/stubs/log_capture.h"

using namespace veltora;
using content::BlogAuthorAccounts;
using content::BlogAuthorStore;
using firestore::Map;
using firestore::Value;
using veltora::testing::blockingWait;

namespace {

class BlogAccounts : public test::BlogFixture
{
protected:
    // The fields go through trimmed() before create, so blanks around an address are cut; the
    // default password is the temporary one that later checks sign in with.
    BlogAuthorAccounts::Created create(const QString &email, const QString &name = {},
                                       const QString &password = QStringLiteral("VtAb3#cdefg"))
    {
        return blockingWait(BlogAuthorAccounts::create(
            BlogAuthorAccounts::trimmed({email, name, QStringLiteral("PDR Uzmanı"), password})));
    }

    /// The text of the error that creating the author raises, and whether it was a refusal.
    QPair<QString, bool> createError(const QString &email)
    {
        // Refusal marks a refusal by the author road itself; any other exception, such as one from
        // the account service, comes back with false. A creation that succeeds gives the "(no
        // error)" text.
        try {
            create(email);
        } catch (const BlogAuthorAccounts::Refusal &refusal) {
            return {refusal.text(), true};
        } catch (const std::exception &error) {
            return {QString::fromUtf8(error.what()), false};
        }
        return {QStringLiteral("(no error)"), false};
    }
};

} // namespace

TEST_F(BlogAccounts, NewAuthorSignsInWithTheTemporaryPassword)
{
    const BlogAuthorAccounts::Created created = create(QStringLiteral("yeni.yazar@veltora.test"));
    EXPECT_TRUE(created.newAccount);
    EXPECT_EQ(created.name, QStringLiteral("yeni.yazar")) << "an empty name takes the address";
    EXPECT_TRUE(signsIn(QStringLiteral("yeni.yazar@veltora.test"), QStringLiteral("VtAb3#cdefg")));

    // The author record is stored under the new account's id.
    const Map record = get(QStringLiteral("blog_authors/") + created.uid).data();
    EXPECT_EQ(record.value("uid").toString(), created.uid);
    EXPECT_EQ(record.value("email").toString(), QStringLiteral("yeni.yazar@veltora.test"));
    EXPECT_EQ(record.value("displayName").toString(), QStringLiteral("yeni.yazar"));
    EXPECT_EQ(record.value("title").toString(), QStringLiteral("PDR Uzmanı"));
    EXPECT_EQ(record.value("role").toString(), QStringLiteral("yazar"));
    EXPECT_EQ(record.value("status").toString(), QStringLiteral("active"));
    EXPECT_EQ(record.value("tempPassword").toString(), QStringLiteral("VtAb3#cdefg"));
    EXPECT_EQ(record.value("mustChangePassword"), Value(true));
    EXPECT_EQ(record.value("articleCount"), Value(0));
    // lastLogin must be present and null, not merely absent.
    EXPECT_TRUE(record.contains("lastLogin") && record.value("lastLogin").isNull());
    EXPECT_EQ(record.value("createdAt").type(), Value::Type::Timestamp);

    // The user profile under the same id is marked as an author and also asks for a new password.
    const Map profile = get(QStringLiteral("users/") + created.uid).data();
    EXPECT_EQ(profile.value("role").toString(), QStringLiteral("yazar"));
    EXPECT_EQ(profile.value("isBlogAuthor"), Value(true));
    EXPECT_EQ(profile.value("mustChangePassword"), Value(true));
    EXPECT_EQ(profile.value("displayName").toString(), QStringLiteral("yeni.yazar"));
}

TEST_F(BlogAccounts, ExistingAccountsBecomeAuthorsWithoutATemporaryPassword)
{
    // The last argument holds extra profile fields; mustChangePassword true and xp 40 are there to
    // show that the author road leaves them as they are.
    const QString member = addAccount(QStringLiteral("uye@veltora.test"), QStringLiteral("user"),
                                      {{"mustChangePassword", true}, {"xp", 40}});
    // The account exists, but the address is typed with blanks around it.
    const BlogAuthorAccounts::Created created = create(QStringLiteral(" uye@veltora.test "),
                                                       QStringLiteral("Üye Yazar"));
    // An existing account gets no temporary password, so the record holds a null tempPassword and
    // a false mustChangePassword.
    EXPECT_FALSE(created.newAccount);
    EXPECT_EQ(created.uid, member);
    const Map record = get(QStringLiteral("blog_authors/") + member).data();
    EXPECT_TRUE(record.value("tempPassword").isNull());
    EXPECT_EQ(record.value("mustChangePassword"), Value(false));
    const Map profile = get(QStringLiteral("users/") + member).data();
    EXPECT_EQ(profile.value("role").toString(), QStringLiteral("yazar"));
    EXPECT_EQ(profile.value("mustChangePassword"), Value(true)) << "the profile keeps its flag";
    EXPECT_EQ(profile.value("xp"), Value(40));
    // The given name does replace the profile's display name.
    EXPECT_EQ(profile.value("displayName").toString(), QStringLiteral("Üye Yazar"));
    EXPECT_TRUE(signsIn(QStringLiteral("uye@veltora.test"), kPassword)) << "password unchanged";

    // A profile that asks for no new password, or says nothing of it, is not made to ask.
    const QString settled = addAccount(QStringLiteral("kalici@veltora.test"),
                                       QStringLiteral("user"), {{"mustChangePassword", false}});
    const QString silent = addAccount(QStringLiteral("sessiz@veltora.test"),
                                      QStringLiteral("user"));
    // Creating for both accounts must leave each profile's flag as it was: false stays false, and
    // an absent flag is not added.
    create(QStringLiteral("kalici@veltora.test"));
    create(QStringLiteral("sessiz@veltora.test"));
    EXPECT_EQ(get(QStringLiteral("users/") + settled).get("mustChangePassword"), Value(false));
    EXPECT_FALSE(get(QStringLiteral("users/") + silent).contains("mustChangePassword"));

    // An account without a profile, its address typed in other letter cases: both
    // documents take the account's id.
    const QString orphanId
        = blockingWait(
              store->app()->accountAdmin()->createUser(QStringLiteral("eski-yazar@veltora.test"),
                                                       kPassword, QString()))
              .uid;
    const BlogAuthorAccounts::Created orphan = create(QStringLiteral("Eski-Yazar@Veltora.TEST"));
    EXPECT_EQ(orphan.uid, orphanId);
    EXPECT_TRUE(get(QStringLiteral("blog_authors/") + orphanId).exists());
    EXPECT_EQ(get(QStringLiteral("users/") + orphanId).get("isBlogAuthor"), Value(true));
}

TEST_F(BlogAccounts, StaffAccountsAreRefusedAndNothingIsWritten)
{
    // Both staff roles get the same fixed refusal text. Neither the author record nor the
    // profile's isBlogAuthor field is written, and the role stays as it was.
    for (const QString role : {QStringLiteral("admin"), QStringLiteral("yonetici")}) {
        SCOPED_TRACE(role.toStdString());
        const QString email = role + QStringLiteral("@veltora.test");
        const QString uid = addAccount(email, role);
        const auto [text, refused] = createError(email);
        EXPECT_TRUE(refused);
        EXPECT_EQ(text, QStringLiteral("Yönetici hesapları yazar yapılamaz."));
        EXPECT_FALSE(get(QStringLiteral("blog_authors/") + uid).exists());
        EXPECT_EQ(get(QStringLiteral("users/") + uid).get("role").toString(), role);
        EXPECT_FALSE(get(QStringLiteral("users/") + uid).contains("isBlogAuthor"));
    }
}

TEST_F(BlogAccounts, RefusedSignUpsNameTheServiceMessage)
{
    // The blank inside the address is refused by the account service, not by the author road, so
    // refused is false and the text carries the service's prefix.
    const auto [text, refused] = createError(QStringLiteral("bozuk adres@veltora.test"));
    EXPECT_FALSE(refused);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Firebase Auth Hatası: "))) << text.toStdString();
    // A failed sign-up leaves no record at all in the collection.
    EXPECT_TRUE(documents(QStringLiteral("blog_authors")).isEmpty());
}

TEST_F(BlogAccounts, ResetGivesAPasswordThatSignsIn)
{
    const BlogAuthorAccounts::Created created = create(QStringLiteral("yazar@veltora.test"),
                                                       QStringLiteral("Ayşe"));
    set(QStringLiteral("blog_authors/") + created.uid, {{"mustChangePassword", false}}, true);
    set(QStringLiteral("users/") + created.uid, {{"mustChangePassword", false}}, true);

    // Both flags were set false just above, so the true values checked below can only come from
    // the reset.
    blockingWait(BlogAuthorAccounts::resetTempPassword(created.uid, QStringLiteral("VtNew#2345x")));
    EXPECT_TRUE(signsIn(created.email, QStringLiteral("VtNew#2345x")));
    // The creation password stops working once the reset is done.
    EXPECT_FALSE(signsIn(created.email, QStringLiteral("VtAb3#cdefg")));
    const Map record = get(QStringLiteral("blog_authors/") + created.uid).data();
    EXPECT_EQ(record.value("tempPassword").toString(), QStringLiteral("VtNew#2345x"));
    EXPECT_EQ(record.value("mustChangePassword"), Value(true));
    EXPECT_EQ(record.value("lastUpdated").type(), Value::Type::Timestamp);
    EXPECT_EQ(get(QStringLiteral("users/") + created.uid).get("mustChangePassword"), Value(true));
}

TEST_F(BlogAccounts, AResetWhoseAccountCannotBeChangedWritesNothing)
{
    const BlogAuthorAccounts::Created created = create(QStringLiteral("yazar@veltora.test"));
    const QString staff = addAccount(QStringLiteral("yonetici@veltora.test"),
                                     QStringLiteral("yonetici"));
    // A record under a head manager's id (written by hand, or before staff were refused).
    set(QStringLiteral("blog_authors/") + staff, {{"uid", staff}, {"tempPassword", "VtOld#2345x"}});
    // An author's profile without the author's record.
    const QString unrecorded = addAccount(QStringLiteral("kayitsiz@veltora.test"),
                                          QStringLiteral("yazar"));
    // Each case fails at a different point: no account service, no account under the id, a staff
    // id, a profile without an author record, and a password the service refuses.
    const struct
    {
        const char *name;
        QString uid;
        QString password;
        bool withService;
    } cases[] = {
        {"no account service", created.uid, QStringLiteral("VtNew#2345x"), false},
        {"no author's account under the id", QStringLiteral("yazar_veltora_test"),
         QStringLiteral("VtNew#2345x"), true},
        {"a head manager's id", staff, QStringLiteral("VtNew#2345x"), true},
        {"an author's profile without a record", unrecorded, QStringLiteral("VtNew#2345x"), true},
        {"refused password", created.uid, QStringLiteral("123"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The service is set again in every pass, so the first case's null does not carry into the
        // cases after it.
        services::AdminAuthService::setAccountAdmin(c.withService ? store->app()->accountAdmin()
                                                                  : nullptr);
        EXPECT_THROW(blockingWait(BlogAuthorAccounts::resetTempPassword(c.uid, c.password)),
                     std::exception);
        // After every failed reset all three accounts still sign in as before, and both stored
        // temporary passwords are unchanged.
        EXPECT_EQ(get(QStringLiteral("blog_authors/") + created.uid).get("tempPassword").toString(),
                  QStringLiteral("VtAb3#cdefg"));
        EXPECT_TRUE(signsIn(created.email, QStringLiteral("VtAb3#cdefg")));
        EXPECT_TRUE(signsIn(QStringLiteral("yonetici@veltora.test"), kPassword));
        EXPECT_TRUE(signsIn(QStringLiteral("kayitsiz@veltora.test"), kPassword));
        EXPECT_EQ(get(QStringLiteral("blog_authors/") + staff).get("tempPassword").toString(),
                  QStringLiteral("VtOld#2345x"));
    }
}

TEST_F(BlogAccounts, RemovalKeepsTheAccountAndNeverAStaffRole)
{
    const BlogAuthorAccounts::Created author = create(QStringLiteral("yazar@veltora.test"));
    // Removal ends authorship only: the record goes, the role falls back to "user", isBlogAuthor
    // turns false, and the account still signs in with its temporary password.
    blockingWait(BlogAuthorStore::remove(author.uid));
    EXPECT_FALSE(get(QStringLiteral("blog_authors/") + author.uid).exists());
    EXPECT_EQ(get(QStringLiteral("users/") + author.uid).get("role").toString(),
              QStringLiteral("user"));
    EXPECT_EQ(get(QStringLiteral("users/") + author.uid).get("isBlogAuthor"), Value(false));
    EXPECT_TRUE(signsIn(author.email, QStringLiteral("VtAb3#cdefg")));

    // A record of a staff member (written before staff were refused) goes, the role stays.
    const QString staff = addAccount(QStringLiteral("admin@veltora.test"), QStringLiteral("admin"),
                                     {{"isBlogAuthor", true}});
    set(QStringLiteral("blog_authors/") + staff, {{"uid", staff}});
    // For a staff id only isBlogAuthor changes; the "admin" role is kept.
    blockingWait(BlogAuthorStore::remove(staff));
    EXPECT_FALSE(get(QStringLiteral("blog_authors/") + staff).exists());
    EXPECT_EQ(get(QStringLiteral("users/") + staff).get("role").toString(),
              QStringLiteral("admin"));
    EXPECT_EQ(get(QStringLiteral("users/") + staff).get("isBlogAuthor"), Value(false));
}

TEST_F(BlogAccounts, StatusChangesAndRepeatedCreationRewritesTheRecord)
{
    const BlogAuthorAccounts::Created author = create(QStringLiteral("yazar@veltora.test"));
    blockingWait(BlogAuthorStore::setStatus(author.uid, QStringLiteral("suspended")));
    set(QStringLiteral("blog_authors/") + author.uid, {{"articleCount", 4}}, true);
    EXPECT_EQ(get(QStringLiteral("blog_authors/") + author.uid).get("status").toString(),
              QStringLiteral("suspended"));

    // Creating again for the same address rewrites the whole record. The status goes back to
    // "active" and the hand-set articleCount of 4 back to 0. Because the account now exists, there
    // is no temporary password.
    const BlogAuthorAccounts::Created again = create(QStringLiteral("yazar@veltora.test"));
    EXPECT_FALSE(again.newAccount);
    EXPECT_EQ(again.uid, author.uid);
    const Map record = get(QStringLiteral("blog_authors/") + author.uid).data();
    EXPECT_EQ(record.value("status").toString(), QStringLiteral("active"));
    EXPECT_EQ(record.value("articleCount"), Value(0));
    EXPECT_TRUE(record.value("tempPassword").isNull());
    EXPECT_EQ(record.value("mustChangePassword"), Value(false));
}

TEST_F(BlogAccounts, PasswordsNeverReachTheLog)
{
    test::LogCapture log;
    const BlogAuthorAccounts::Created created = create(QStringLiteral("yazar@veltora.test"),
                                                       QStringLiteral("Ayşe"),
                                                       QStringLiteral("VtLog#first9"));
    blockingWait(
        BlogAuthorAccounts::resetTempPassword(created.uid, QStringLiteral("VtLog#second")));
    // Without an account service the third reset fails, so the failure path's log lines are
    // checked too.
    services::AdminAuthService::setAccountAdmin(nullptr);
    EXPECT_THROW(blockingWait(
                     BlogAuthorAccounts::resetTempPassword(created.uid,
                                                           QStringLiteral("VtLog#third9"))),
                 std::exception);
    // The log must not be empty, or the absence checks below would pass without proving anything.
    EXPECT_FALSE(log.lines().isEmpty()) << "the roads write their debug lines";
    for (const char *password : {"VtLog#first9", "VtLog#second", "VtLog#third9"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(password))) << password;
}
