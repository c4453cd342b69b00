/*
 * Tests the embedded account admin against the fixture's store file, with settle waiting on each
 * call and yielding its error, value and message. The tests cover creating, looking up and
 * updating accounts, the refusal codes for bad input, and a write lock held by another SQLite
 * connection. They also show that several auth clients and admins on one file share accounts,
 * password changes and failed-attempt counts, while each client keeps its own session.
 */
#include "tests/auth/auth_test_fixture.h"

#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"

#include <QRegularExpression>
#include <QSet>

namespace veltora::auth::test {
namespace {

using AccountAdminTest = AuthTestFixture;

TEST_F(AccountAdminTest, CreatesAndFindsAccounts)
{
    EmbeddedAccountAdmin admin(storePath());
    const QString email = QStringLiteral("personel@veltora.test");
    // Looking up an unknown address is no error; it returns an empty value.
    const auto missing = settle(admin.lookupByEmail(email));
    EXPECT_EQ(missing.error, QString());
    EXPECT_FALSE(missing.value.has_value());

    const auto created = settle(
        admin.createUser(email, QStringLiteral("Gecici-1"), QStringLiteral("Zeynep")));
    ASSERT_EQ(created.error, QString());
    // A new uid is 28 ASCII letters or digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[A-Za-z0-9]{28}$")).match(created.value.uid).hasMatch())
        << created.value.uid.toStdString();
    EXPECT_EQ(created.value.email, email);
    EXPECT_EQ(created.value.displayName, QStringLiteral("Zeynep"));
    EXPECT_FALSE(created.value.disabled);

    // Lookup ignores the case of the address.
    const auto found = settle(admin.lookupByEmail(QStringLiteral("Personel@Veltora.TEST")));
    ASSERT_TRUE(found.value.has_value());
    EXPECT_EQ(*found.value, created.value);

    struct Case
    {
        const char *name;
        QString email;
        QString password;
        const char *expectedError;
    };
    const Case refused[] = {
        {"taken address", email, QStringLiteral("Gecici-2"), "email-already-in-use"},
        {"taken address in other case", QStringLiteral("PERSONEL@veltora.test"),
         QStringLiteral("Gecici-2"), "email-already-in-use"},
        {"short password", QStringLiteral("yeni@veltora.test"), QStringLiteral("12345"),
         "weak-password"},
        {"malformed address", QStringLiteral("yeni@"), QStringLiteral("Gecici-2"), "invalid-email"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settle(admin.createUser(c.email, c.password, QString())).error,
                  QString::fromUtf8(c.expectedError));
    }
    EXPECT_EQ(settle(admin.lookupByEmail(QStringLiteral("yeni@"))).error, "invalid-email");
    // Only the first account is in the table, so every refused create wrote nothing.
    EXPECT_EQ(sqlValue("SELECT COUNT(*) FROM auth_accounts"), QStringLiteral("1"));

    // Ids differ from account to account.
    QSet<QString> uids{created.value.uid};
    for (int i = 0; i < 3; ++i) {
        const auto more = settle(admin.createUser(QStringLiteral("kisi%1@veltora.test").arg(i),
                                                  QStringLiteral("Gecici-3"), QString()));
        ASSERT_EQ(more.error, QString());
        uids.insert(more.value.uid);
    }
    // Four creates produced four distinct uids.
    EXPECT_EQ(uids.size(), 4);
}

TEST_F(AccountAdminTest, UpdatesOnlyTheGivenFields)
{
    EmbeddedAccountAdmin admin(storePath());
    const QString email = QStringLiteral("guncel@veltora.test");
    const auto created = settle(
        admin.createUser(email, QStringLiteral("Eski-Parola-1"), QStringLiteral("Eski Ad")));
    ASSERT_EQ(created.error, QString());
    const QString uid = created.value.uid;
    EmbeddedAuthBackend backend(storePath());

    // std::nullopt leaves the password as it was, so only the name changes and the old password
    // still signs in.
    ASSERT_EQ(settle(admin.updateUser(uid, std::nullopt, QStringLiteral("Yeni Ad"))).error,
              QString());
    const auto renamed = settle(
        backend.signInWithEmailAndPassword(email, QStringLiteral("Eski-Parola-1")));
    ASSERT_EQ(renamed.error, QString());
    EXPECT_EQ(renamed.value.displayName, QStringLiteral("Yeni Ad"));

    // A refused change changes nothing, not even the valid part.
    EXPECT_EQ(settle(admin.updateUser(uid, QStringLiteral("kisa"), QStringLiteral("Baska Ad"))).error,
              "weak-password");
    // The weak password refused the whole update, so the valid name change was not stored either.
    EXPECT_EQ(settle(admin.lookupByEmail(email)).value->displayName, QStringLiteral("Yeni Ad"));
    EXPECT_EQ(settle(admin.updateUser(QStringLiteral("yok"), QStringLiteral("Yeni-Parola-2"),
                                      std::nullopt))
                  .error,
              "user-not-found");

    ASSERT_EQ(settle(admin.updateUser(uid, QStringLiteral("Yeni-Parola-2"), std::nullopt)).error,
              QString());
    // Changing the password leaves the display name unchanged.
    EXPECT_EQ(settle(admin.lookupByEmail(email)).value->displayName, QStringLiteral("Yeni Ad"));
    EXPECT_EQ(settle(backend.signInWithEmailAndPassword(email, QStringLiteral("Eski-Parola-1")))
                  .error,
              "wrong-password");
    EXPECT_EQ(settle(backend.signInWithEmailAndPassword(email, QStringLiteral("Yeni-Parola-2")))
                  .error,
              QString());
}

// Another program holding the store file's write lock: the refused write says so in
// Turkish, never with SQLite's own English text, and a write after the lock is gone works.
TEST_F(AccountAdminTest, AStoreHeldByAnotherProgramIsToldInTurkish)
{
    EmbeddedAccountAdmin admin(storePath());
    ASSERT_EQ(settle(admin.createUser(QStringLiteral("ilk@veltora.test"),
                                      QStringLiteral("Ilk-Parola-1"), QStringLiteral("İlk")))
                  .error,
              QString());

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock on a second connection, so the admin's insert cannot
    // write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto refused = settle(admin.createUser(QStringLiteral("davet@veltora.test"),
                                                 QStringLiteral("Davet-Parola-1"),
                                                 QStringLiteral("Davetli")));
    // The lock is released before the assertions, so a failed check cannot leave the file locked
    // for the retry.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(refused.error, QStringLiteral("internal-error"));
    EXPECT_EQ(refused.message, QStringLiteral("Hesap kayıtları başka bir program tarafından "
                                              "kilitli; biraz sonra yeniden deneyin."));

    EXPECT_EQ(settle(admin.createUser(QStringLiteral("davet@veltora.test"),
                                      QStringLiteral("Davet-Parola-1"), QStringLiteral("Davetli")))
                  .error,
              QString());
}

TEST_F(AccountAdminTest, TwoClientsOnOneFileShareTheAccounts)
{
    // Two Auth clients and two admins open the same file, each with its own connection.
    Auth first(std::make_unique<EmbeddedAuthBackend>(storePath()));
    Auth second(std::make_unique<EmbeddedAuthBackend>(storePath()));
    EmbeddedAccountAdmin firstAdmin(storePath());
    EmbeddedAccountAdmin secondAdmin(storePath());

    const QString email = QStringLiteral("ortak@veltora.test");
    const auto created = settle(
        firstAdmin.createUser(email, QStringLiteral("Ortak-Parola-1"), QStringLiteral("Ortak")));
    ASSERT_EQ(created.error, QString());
    // An account written through one admin is found, and blocks a duplicate, through the other.
    EXPECT_EQ(settle(secondAdmin.lookupByEmail(email)).value, created.value);
    EXPECT_EQ(settle(secondAdmin.createUser(email, QStringLiteral("Ortak-Parola-1"), QString()))
                  .error,
              "email-already-in-use");

    const auto signedIn = settle(
        second.signInWithEmailAndPassword(email, QStringLiteral("Ortak-Parola-1")));
    ASSERT_EQ(signedIn.error, QString());
    EXPECT_EQ(signedIn.value.uid, created.value.uid);
    // Sessions stay apart.
    EXPECT_FALSE(first.currentUser().has_value());

    // A password change through one is the password for the other, and failed
    // attempts through one count for the other.
    ASSERT_EQ(settle(second.updatePassword(QStringLiteral("Ortak-Parola-2"))).error, QString());
    for (int i = 0; i < 5; ++i) {
        // The old password now fails through `first`, so the change made through `second` is
        // visible there.
        EXPECT_EQ(settle(first.signInWithEmailAndPassword(email, QStringLiteral("Ortak-Parola-1")))
                      .error,
                  "wrong-password");
    }
    // The correct new password is refused with too-many-requests, because the five failures
    // through `first` were counted for this account across both clients.
    EXPECT_EQ(settle(second.reauthenticate(email, QStringLiteral("Ortak-Parola-2"))).error,
              "too-many-requests");
}

} // namespace
} // namespace veltora::auth::test
