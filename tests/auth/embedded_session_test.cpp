/*
 * Tests the embedded sign-in session, both through the Auth wrapper and through
 * EmbeddedAuthBackend directly, each against a fresh store file from the fixture. SetUp creates
 * one account with EmbeddedAccountAdmin and keeps its uid, so every test starts with that account
 * present and nobody signed in. Each asynchronous call is driven by settle, which runs the event
 * loop and turns an AuthException into an error code that the test compares with an expected
 * string, where empty means success. The tests cover the state stream, the process-bound session,
 * operations on the signed-in account, sign-up and password reset by mail in the outbox folder.
 */
#include "tests/auth/auth_test_fixture.h"

#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace veltora::auth::test {
namespace {

// Credentials of the account made in SetUp; tests that change its password can do so freely
// because each test gets its own temporary store.
const QString kEmail = QStringLiteral("yonetici@veltora.test");
const QString kPassword = QStringLiteral("Ilk-Parola-1");

class EmbeddedSessionTest : public AuthTestFixture
{
protected:
    // The base SetUp must run first: it checks the temporary folder and points the mail outbox at
    // it before any store or backend is opened.
    void SetUp() override
    {
        AuthTestFixture::SetUp();
        EmbeddedAccountAdmin admin(storePath());
        // The account is made through the admin rather than a backend, so no session is taken; a
        // refusal stops SetUp through the ASSERT below.
        const auto created = settle(admin.createUser(kEmail, kPassword, QStringLiteral("Ali")));
        ASSERT_EQ(created.error, QString());
        m_uid = created.value.uid;
    }

    // Uid of the SetUp account, compared with the uid each session reports.
    QString m_uid;
};

TEST_F(EmbeddedSessionTest, StateStreamStartsAsynchronouslySignedOutThenFollowsSignIns)
{
    Auth auth(std::make_unique<EmbeddedAuthBackend>(storePath()));
    std::vector<std::optional<AuthUser>> states;
    QObject::connect(&auth, &Auth::authStateChanged, &auth,
                     [&states](const std::optional<AuthUser> &user) { states.push_back(user); });

    // The first state is not emitted from the constructor; it arrives only once the event loop
    // runs, so a connection made after construction still receives it.
    EXPECT_FALSE(auth.isStateKnown());
    EXPECT_TRUE(states.empty());
    // Delivers the queued initial state: one signed-out entry.
    QCoreApplication::processEvents();
    EXPECT_TRUE(auth.isStateKnown());
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0].has_value());

    // Refused sign-ins change nothing.
    EXPECT_EQ(settle(auth.signInWithEmailAndPassword(kEmail, QStringLiteral("yanlis"))).error,
              "wrong-password");
    // A refused sign-in leaves the stream unchanged at one entry.
    EXPECT_EQ(states.size(), 1u);

    ASSERT_EQ(settle(auth.signInWithEmailAndPassword(kEmail, kPassword)).error, QString());
    ASSERT_EQ(states.size(), 2u);
    ASSERT_TRUE(states[1].has_value());
    EXPECT_EQ(states[1]->uid, m_uid);
    EXPECT_EQ(auth.currentUser()->email, kEmail);

    // A new name is a change of the account, not of the state.
    ASSERT_EQ(settle(auth.updateDisplayName(QStringLiteral("Ali Veli"))).error, QString());
    // Renaming emits nothing, yet currentUser already shows the new name.
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(auth.currentUser()->displayName, QStringLiteral("Ali Veli"));

    // Signing in again as the same account is still a sign-in.
    ASSERT_EQ(settle(auth.signInWithEmailAndPassword(kEmail, kPassword)).error, QString());
    // The repeated sign-in emits a third entry, and it carries the name stored by the rename.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[2]->displayName, QStringLiteral("Ali Veli"));

    ASSERT_EQ(settle(auth.signOut()).error, QString());
    // Signing out emits an empty optional and clears currentUser.
    ASSERT_EQ(states.size(), 4u);
    EXPECT_FALSE(states[3].has_value());
    EXPECT_FALSE(auth.currentUser().has_value());
}

TEST_F(EmbeddedSessionTest, SessionBelongsToTheProcessAndStartsSignedOut)
{
    {
        // The first Auth signs in and is destroyed at the end of this block; idToken succeeds here
        // with an empty value.
        Auth auth(std::make_unique<EmbeddedAuthBackend>(storePath()));
        ASSERT_EQ(settle(auth.signInWithEmailAndPassword(kEmail, kPassword)).error, QString());
        EXPECT_EQ(settle(auth.idToken()).value, QString());
    }
    Auth auth(std::make_unique<EmbeddedAuthBackend>(storePath()));
    // The outer optional records whether any state arrived, and the inner one whether it carried a
    // user, so a signed-out first state is told apart from no emission at all.
    std::optional<std::optional<AuthUser>> first;
    QObject::connect(&auth, &Auth::authStateChanged, &auth,
                     [&first](const std::optional<AuthUser> &user) {
                         if (!first)
                             first = user;
                     });
    QCoreApplication::processEvents();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->has_value());
    // The new Auth over the same store file is not signed in, so no token can be had.
    EXPECT_EQ(settle(auth.idToken()).error, "no-current-user");
}

TEST_F(EmbeddedSessionTest, OperationsOnTheSignedInAccount)
{
    // Used without the Auth wrapper; before any sign-in each account operation is refused with
    // no-current-user.
    EmbeddedAuthBackend backend(storePath());
    // Nothing works on nobody.
    EXPECT_EQ(settle(backend.reauthenticate(kEmail, kPassword)).error, "no-current-user");
    EXPECT_EQ(settle(backend.updatePassword(QStringLiteral("Yeni-Parola-2"))).error,
              "no-current-user");
    EXPECT_EQ(settle(backend.updateDisplayName(QStringLiteral("X"))).error, "no-current-user");

    EmbeddedAccountAdmin admin(storePath());
    const QString other = QStringLiteral("diger@veltora.test");
    // A second account with the same password lets the mismatch case tell a valid credential of
    // the wrong account from a wrong password.
    ASSERT_EQ(settle(admin.createUser(other, kPassword, QString())).error, QString());

    ASSERT_EQ(settle(backend.signInWithEmailAndPassword(kEmail, kPassword)).error, QString());
    struct Case
    {
        const char *name;
        QString email;
        QString password;
        const char *expectedError;
    };
    const Case reauthCases[] = {
        {"own credential", kEmail, kPassword, ""},
        {"wrong password", kEmail, QStringLiteral("yanlis"), "wrong-password"},
        {"empty password", kEmail, QString(), "invalid-credential"},
        {"malformed address", QStringLiteral("yonetici"), kPassword, "invalid-email"},
        {"another account's credential", other, kPassword, "user-mismatch"},
    };
    for (const Case &c : reauthCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settle(backend.reauthenticate(c.email, c.password)).error,
                  QString::fromUtf8(c.expectedError));
        // No reauthentication outcome, success or refusal, moves the session off the SetUp
        // account.
        EXPECT_EQ(backend.currentUser()->uid, m_uid);
    }

    // Five characters are refused as weak and six accepted, so the limit checked here lies between
    // the two.
    EXPECT_EQ(settle(backend.updatePassword(QStringLiteral("12345"))).error, "weak-password");
    ASSERT_EQ(settle(backend.updatePassword(QStringLiteral("123456"))).error, QString());
    ASSERT_EQ(settle(backend.signOut()).error, QString());

    // After sign-out the old password no longer works and only the new one does, so the change was
    // written to the store.
    EXPECT_EQ(settle(backend.signInWithEmailAndPassword(kEmail, kPassword)).error,
              "wrong-password");
    EXPECT_EQ(settle(backend.signInWithEmailAndPassword(kEmail, QStringLiteral("123456"))).error,
              QString());
}

TEST_F(EmbeddedSessionTest, SignUpMakesAnAccountWithoutTakingTheSession)
{
    EmbeddedAuthBackend backend(storePath());
    ASSERT_EQ(settle(backend.signInWithEmailAndPassword(kEmail, kPassword)).error, QString());
    const QString author = QStringLiteral("yazar@veltora.test");
    // signUp yields the new account's uid and must not switch the current session to it.
    const auto created = settle(backend.signUp(author, QStringLiteral("VtAb3#cdef")));
    ASSERT_EQ(created.error, QString());
    EXPECT_NE(created.value, m_uid);
    EXPECT_EQ(backend.currentUser()->uid, m_uid);

    struct Case
    {
        const char *name;
        QString email;
        QString password;
        const char *expectedError;
    };
    // Each refusal is checked after the successful sign-up, so the taken-address case hits the
    // account just created.
    const Case refusals[] = {
        {"taken address", author, QStringLiteral("VtAb3#cdef"), "email-already-in-use"},
        {"another account's address", kEmail, kPassword, "email-already-in-use"},
        {"short password", QStringLiteral("yeni@veltora.test"), QStringLiteral("12345"),
         "weak-password"},
        {"malformed address", QStringLiteral("yeni veltora.test"), kPassword, "invalid-email"},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settle(backend.signUp(c.email, c.password)).error,
                  QString::fromUtf8(c.expectedError));
    }

    // A separate backend over the same file signs in as the new account, showing it was stored and
    // not merely held in memory.
    EmbeddedAuthBackend other(storePath());
    const auto signedIn = settle(
        other.signInWithEmailAndPassword(author, QStringLiteral("VtAb3#cdef")));
    ASSERT_EQ(signedIn.error, QString());
    EXPECT_EQ(signedIn.value.uid, created.value);
}

TEST_F(EmbeddedSessionTest, PasswordResetMailCarriesAOneTimeCode)
{
    EmbeddedAuthBackend backend(storePath());
    // Both refusals must happen before anything is written to the outbox.
    EXPECT_EQ(settle(backend.sendPasswordResetEmail(QStringLiteral("yok@veltora.test"))).error,
              "user-not-found");
    EXPECT_EQ(settle(backend.sendPasswordResetEmail(QStringLiteral("yok"))).error, "invalid-email");
    EXPECT_TRUE(outboxFiles().isEmpty());

    ASSERT_EQ(settle(backend.sendPasswordResetEmail(kEmail)).error, QString());
    const QStringList files = outboxFiles();
    ASSERT_EQ(files.size(), 1);
    QFile file(outboxPath() + QLatin1Char('/') + files.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString mail = QString::fromUtf8(file.readAll());
    // Mail lines end in CRLF; the recipient header must carry the account address in angle
    // brackets.
    EXPECT_TRUE(mail.contains(QStringLiteral("\r\nTo: <") + kEmail + QStringLiteral(">\r\n")));
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("kodunuz: ([A-Za-z0-9]{24})\r\n")).match(mail);
    ASSERT_TRUE(match.hasMatch()) << mail.toStdString();
    const QString code = match.captured(1);
    // The stored column must not contain the mailed code in plain form.
    EXPECT_FALSE(sqlValue("SELECT code_hash FROM auth_password_resets").contains(code));

    const QString newPassword = QStringLiteral("Sifirlanmis-3");
    EXPECT_EQ(settle(backend.confirmPasswordReset(QStringLiteral("uydurma"), newPassword)).error,
              "invalid-action-code");
    // A weak password leaves the code usable.
    EXPECT_EQ(settle(backend.confirmPasswordReset(code, QStringLiteral("kisa"))).error,
              "weak-password");
    ASSERT_EQ(settle(backend.confirmPasswordReset(code, newPassword)).error, QString());
    // A code that has been used once is refused afterwards.
    EXPECT_EQ(settle(backend.confirmPasswordReset(code, QStringLiteral("Baska-Parola-4"))).error,
              "invalid-action-code");

    // The reset replaced the password: the old one fails and the new one succeeds.
    EXPECT_EQ(settle(backend.signInWithEmailAndPassword(kEmail, kPassword)).error,
              "wrong-password");
    EXPECT_EQ(settle(backend.signInWithEmailAndPassword(kEmail, newPassword)).error, QString());
}

TEST_F(EmbeddedSessionTest, ResetCodesExpireAndOnlyTheNewestCounts)
{
    EmbeddedAuthBackend backend(storePath());
    const QRegularExpression codePattern(QStringLiteral("kodunuz: ([A-Za-z0-9]{24})"));
    QStringList seen;
    // Reads only mails not read before and returns the code of the last one read, so each call
    // after one send yields exactly that send's code.
    auto newestCode = [&] {
        QString code;
        for (const QString &name : outboxFiles()) {
            if (seen.contains(name))
                continue;
            seen.append(name);
            QFile file(outboxPath() + QLatin1Char('/') + name);
            if (file.open(QIODevice::ReadOnly))
                code = codePattern.match(QString::fromUtf8(file.readAll())).captured(1);
        }
        return code;
    };
    ASSERT_EQ(settle(backend.sendPasswordResetEmail(kEmail)).error, QString());
    const QString first = newestCode();
    ASSERT_EQ(settle(backend.sendPasswordResetEmail(kEmail)).error, QString());
    const QString second = newestCode();
    ASSERT_NE(first, second);
    // Sending a second mail makes the first code unusable.
    EXPECT_EQ(settle(backend.confirmPasswordReset(first, QStringLiteral("Yeni-Parola-5"))).error,
              "invalid-action-code");

    // Moves every stored expiry 3600001 back through the fixture's own connection instead of
    // waiting, after which the remaining code must count as expired.
    sql("UPDATE auth_password_resets SET expires_at = expires_at - 3600001");
    EXPECT_EQ(settle(backend.confirmPasswordReset(second, QStringLiteral("Yeni-Parola-5"))).error,
              "expired-action-code");
    // The expired attempt did not change the password.
    EXPECT_EQ(settle(backend.signInWithEmailAndPassword(kEmail, kPassword)).error, QString());
}

} // namespace
} // namespace veltora::auth::test
