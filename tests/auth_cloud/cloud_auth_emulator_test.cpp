// The cloud authentication backend against the authentication emulator of tests/peers.
#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/auth/cloud/cloud_auth_backend.h"
#include "tests/peers/auth_emulator.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace veltora::auth;
using veltora::testing::AuthEmulator;
using veltora::testing::TestPeers;
using json = nlohmann::json;

namespace {

// Each test gets a fresh admin client and a fresh signed-out backend, both built from the config
// of the emulator whose port TestPeers reports.
class CloudAuthEmulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A port of 0 or less means no emulator was started, and the test stops in SetUp.
        const int port = TestPeers::authEmulatorPort();
        ASSERT_GT(port, 0) << "the authentication emulator is not running";
        m_base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // Admin and backend share one config, so accounts the admin makes are the ones the backend
        // signs into.
        m_config = AuthEmulator::config(port);
        m_admin = AuthEmulator::accountAdmin(m_config);
        m_auth = std::make_unique<CloudAuthBackend>(m_config);
    }

    // Waits for the task through blockingWait and hands back its result; an exception from the
    // task reaches the caller.
    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return veltora::testing::blockingWait(std::move(task));
    }

    /// Raises and answers the code of the AuthException that `task` ends with.
    template<typename T>
    static QString errorCode(QCoro::Task<T> task)
    {
        try {
            veltora::testing::blockingWait(std::move(task));
        } catch (const AuthException &e) {
            return e.code();
        }
        // A task that ends without an AuthException yields this text, which no real code equals,
        // so the comparison fails with a readable value.
        return QStringLiteral("(no error)");
    }

    // Makes the account through the admin client with no display name and, by default, the
    // password secret-1.
    AuthUser newAccount(const QString &email, const QString &password = QStringLiteral("secret-1"))
    {
        return run(m_admin->createUser(email, password, {}));
    }

    /// A raw Identity Toolkit POST, outside the code under test: status and body.
    QPair<int, json> rawPost(const QString &path, const json &body, bool asOwner)
    {
        // The emulator serves Identity Toolkit calls under a path that begins with the service's
        // host name.
        QNetworkRequest request(
            QUrl(m_base + QStringLiteral("/identitytoolkit.googleapis.com") + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // As owner the request carries the bearer "owner", which the emulator accepts for
        // project-level calls.
        if (asOwner)
            request.setRawHeader("Authorization", "Bearer owner");
        std::unique_ptr<QNetworkReply> reply(
            m_network.post(request, QByteArray::fromStdString(body.dump())));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Waits up to 10 seconds; if nothing arrives the status read below is 0.
        finished.wait(10000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray data = reply->readAll();
        // Parsing with exceptions off gives a discarded value for a body that is not JSON instead
        // of throwing.
        return {status, json::parse(data.toStdString(), nullptr, false)};
    }

    // Only the HTTP status is kept: the tests expect 200 when the emulator accepts the ID token
    // and 400 when it refuses it.
    int lookupWithIdToken(const QString &idToken)
    {
        return rawPost(QStringLiteral("/v1/accounts:lookup?key=") + m_config.apiKey,
                       {{"idToken", idToken.toStdString()}}, false)
            .first;
    }

    QString m_base;
    CloudAuthConfig m_config;
    QNetworkAccessManager m_network;
    std::unique_ptr<CloudAccountAdmin> m_admin;
    std::unique_ptr<CloudAuthBackend> m_auth;
};

TEST_F(CloudAuthEmulator, SignInAndOut)
{
    const QString email = AuthEmulator::uniqueEmail();
    const AuthUser created = newAccount(email);
    // The spy starts after the account is made, so it counts only the sign-in and the sign-out.
    QSignalSpy changed(m_auth.get(), &AuthBackend::currentUserChanged);

    const AuthUser user = run(
        m_auth->signInWithEmailAndPassword(email, QStringLiteral("secret-1")));
    EXPECT_EQ(user.uid, created.uid);
    EXPECT_EQ(user.email, email);
    EXPECT_EQ(m_auth->currentUser(), user);
    EXPECT_EQ(changed.count(), 1);
    const QString token = run(m_auth->idToken());
    EXPECT_FALSE(token.isEmpty());
    // The token is checked by the emulator directly, outside the backend.
    EXPECT_EQ(lookupWithIdToken(token), 200);

    run(m_auth->signOut());
    EXPECT_FALSE(m_auth->currentUser());
    EXPECT_EQ(changed.count(), 2);
    // After sign-out, asking for a token raises no-current-user rather than answering an empty
    // string.
    EXPECT_EQ(errorCode(m_auth->idToken()), QStringLiteral("no-current-user"));
}

TEST_F(CloudAuthEmulator, TokenSourceFollowsTheSession)
{
    const QString email = AuthEmulator::uniqueEmail();
    newAccount(email);
    // The source is a callable taking the force flag; it answers an empty token when nobody is
    // signed in.
    const auto source = CloudAuthBackend::idTokenSource(m_auth.get());
    EXPECT_TRUE(run(source(false)).isEmpty()) << "nobody signed in";

    run(m_auth->signInWithEmailAndPassword(email, QStringLiteral("secret-1")));
    EXPECT_EQ(run(source(false)), run(m_auth->idToken()));
    run(m_auth->signOut());
    EXPECT_TRUE(run(source(false)).isEmpty());
    // The backend is destroyed while the source is still held; the source must then answer empty.
    m_auth.reset();
    EXPECT_TRUE(run(source(true)).isEmpty()) << "the backend is gone";
}

TEST_F(CloudAuthEmulator, RefusedSignInsCarryTheSharedCodes)
{
    const QString email = AuthEmulator::uniqueEmail();
    const AuthUser account = newAccount(email);
    const QString disabledEmail = AuthEmulator::uniqueEmail();
    const AuthUser disabled = newAccount(disabledEmail);
    // Disabling goes through the privileged update endpoint, since the code under test has no call
    // for it.
    ASSERT_EQ(rawPost(QStringLiteral("/v1/projects/demo-veltora/accounts:update"),
                      {{"localId", disabled.uid.toStdString()}, {"disableUser", true}}, true)
                  .first,
              200);

    // Each case pairs a refused sign-in with the shared code the backend must raise: wrong
    // password, unknown address, malformed address and disabled account.
    const struct
    {
        QString email;
        QString password;
        QString code;
    } cases[] = {
        {email, QStringLiteral("not-the-password"), QStringLiteral("wrong-password")},
        {AuthEmulator::uniqueEmail(), QStringLiteral("secret-1"), QStringLiteral("user-not-found")},
        {QStringLiteral("no-at-sign"), QStringLiteral("secret-1"), QStringLiteral("invalid-email")},
        {disabledEmail, QStringLiteral("secret-1"), QStringLiteral("user-disabled")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(errorCode(m_auth->signInWithEmailAndPassword(c.email, c.password)), c.code)
            << c.email.toStdString();
        // A refused sign-in leaves nobody signed in.
        EXPECT_FALSE(m_auth->currentUser());
    }
}

TEST_F(CloudAuthEmulator, PasswordChangeRevokesOlderTokens)
{
    const QString email = AuthEmulator::uniqueEmail();
    newAccount(email);
    run(m_auth->signInWithEmailAndPassword(email, QStringLiteral("secret-1")));
    const QString before = run(m_auth->idToken());
    // The service revokes tokens issued before the change's second.
    QThread::msleep(1100);

    // The password changes through the signed-in session, and the backend must move on to a new
    // token.
    run(m_auth->updatePassword(QStringLiteral("secret-2")));
    const QString after = run(m_auth->idToken());
    EXPECT_NE(after, before);
    // The emulator refuses the token from before the change and accepts the new one.
    EXPECT_EQ(lookupWithIdToken(before), 400);
    EXPECT_EQ(lookupWithIdToken(after), 200);
    // The session goes on with the new tokens.
    run(m_auth->updateDisplayName(QStringLiteral("Yeni Ad")));
    EXPECT_EQ(m_auth->currentUser()->displayName, QStringLiteral("Yeni Ad"));

    // A second backend with the same config shows the change reached the service: the old password
    // fails and the new one signs in.
    CloudAuthBackend other(m_config);
    EXPECT_EQ(errorCode(other.signInWithEmailAndPassword(email, QStringLiteral("secret-1"))),
              QStringLiteral("wrong-password"));
    EXPECT_EQ(run(other.signInWithEmailAndPassword(email, QStringLiteral("secret-2"))).email, email);
}

TEST_F(CloudAuthEmulator, TokenIsRenewedBeforeExpiryOrWhenForced)
{
    const QString email = AuthEmulator::uniqueEmail();
    newAccount(email);
    run(m_auth->signInWithEmailAndPassword(email, QStringLiteral("secret-1")));
    const QString first = run(m_auth->idToken());
    // The pause of more than a second makes any token issued later differ from the first.
    QThread::msleep(1100);

    // Without force, a token far from expiry is handed back unchanged.
    EXPECT_EQ(run(m_auth->idToken()), first) << "a fresh token is kept";
    const QString forced = run(m_auth->idToken(true));
    EXPECT_NE(forced, first);
    EXPECT_EQ(lookupWithIdToken(forced), 200);

    QThread::msleep(1100);
    // An hour-long token is within a margin of more than an hour.
    m_auth->setRefreshMargin(3700);
    const QString renewed = run(m_auth->idToken());
    // With a margin longer than the token's life the unforced call renews it, and the emulator
    // accepts the renewed token.
    EXPECT_NE(renewed, forced);
    EXPECT_EQ(lookupWithIdToken(renewed), 200);
}

TEST_F(CloudAuthEmulator, RenewalRefusedForGoodEndsTheSession)
{
    const QString email = AuthEmulator::uniqueEmail();
    const AuthUser account = newAccount(email);
    run(m_auth->signInWithEmailAndPassword(email, QStringLiteral("secret-1")));
    // The account is deleted behind the session's back through the privileged endpoint, so the
    // next renewal is refused.
    ASSERT_EQ(rawPost(QStringLiteral("/v1/projects/demo-veltora/accounts:delete"),
                      {{"localId", account.uid.toStdString()}}, true)
                  .first,
              200);
    QSignalSpy changed(m_auth.get(), &AuthBackend::currentUserChanged);

    // The emulator refuses the refresh token itself (INVALID_REFRESH_TOKEN).
    EXPECT_EQ(errorCode(m_auth->idToken(true)), QStringLiteral("requires-recent-login"));
    // A renewal refused for good signs the user out and emits currentUserChanged once.
    EXPECT_FALSE(m_auth->currentUser());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(CloudAuthEmulator, ReauthenticateChecksTheAccount)
{
    const QString email = AuthEmulator::uniqueEmail();
    const QString otherEmail = AuthEmulator::uniqueEmail();
    newAccount(email);
    newAccount(otherEmail);
    run(m_auth->signInWithEmailAndPassword(email, QStringLiteral("secret-1")));

    // Re-entering the session's own password succeeds; a wrong password or another account's
    // credentials are refused, and the session stays on the original user.
    run(m_auth->reauthenticate(email, QStringLiteral("secret-1")));
    EXPECT_EQ(errorCode(m_auth->reauthenticate(email, QStringLiteral("wrong"))),
              QStringLiteral("wrong-password"));
    EXPECT_EQ(errorCode(m_auth->reauthenticate(otherEmail, QStringLiteral("secret-1"))),
              QStringLiteral("user-mismatch"));
    EXPECT_EQ(m_auth->currentUser()->email, email);
}

TEST_F(CloudAuthEmulator, PasswordResetMailIsRequested)
{
    const QString email = AuthEmulator::uniqueEmail();
    newAccount(email);

    // The emulator lists the out-of-band codes it would have mailed; the address is unique to this
    // test, so exactly one reset code must match it.
    run(m_auth->sendPasswordResetEmail(email));
    QNetworkRequest request(
        QUrl(m_base + QStringLiteral("/emulator/v1/projects/demo-veltora/oobCodes")));
    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(10000));
    const json codes = json::parse(reply->readAll().toStdString());
    int resets = 0;
    for (const json &code : codes["oobCodes"]) {
        if (code["email"] == email.toStdString() && code["requestType"] == "PASSWORD_RESET")
            ++resets;
    }
    EXPECT_EQ(resets, 1);

    // An address with no account is refused with user-not-found.
    EXPECT_EQ(errorCode(m_auth->sendPasswordResetEmail(AuthEmulator::uniqueEmail())),
              QStringLiteral("user-not-found"));
}

TEST_F(CloudAuthEmulator, SignUpLeavesTheSessionAndKeepsTheServiceText)
{
    const QString staff = AuthEmulator::uniqueEmail();
    const AuthUser signedIn = newAccount(staff);
    run(m_auth->signInWithEmailAndPassword(staff, QStringLiteral("secret-1")));
    const QString token = run(m_auth->idToken());

    const QString author = AuthEmulator::uniqueEmail();
    // signUp answers the new account's uid while the signed-in user and token stay as they were.
    const QString uid = run(m_auth->signUp(author, QStringLiteral("VtAb3#cdef")));
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_EQ(m_auth->currentUser()->uid, signedIn.uid);
    EXPECT_EQ(run(m_auth->idToken()), token);
    ASSERT_TRUE(run(m_admin->lookupByEmail(author)));
    EXPECT_EQ(run(m_admin->lookupByEmail(author))->uid, uid);

    try {
        // A second sign-up with the same address must raise, keeping the service's own text as the
        // message.
        run(m_auth->signUp(author, QStringLiteral("VtAb3#cdef")));
        ADD_FAILURE() << "signed up a taken address";
    } catch (const AuthException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("email-already-in-use"));
        EXPECT_EQ(e.message(), QStringLiteral("EMAIL_EXISTS"));
    }

    // A separate backend signs into the new account and gets the same uid, so the sign-up made a
    // usable account.
    CloudAuthBackend author2(m_config);
    EXPECT_EQ(run(author2.signInWithEmailAndPassword(author, QStringLiteral("VtAb3#cdef"))).uid,
              uid);
}

TEST_F(CloudAuthEmulator, PrivilegedLookupCreateAndUpdate)
{
    const QString email = AuthEmulator::uniqueEmail();
    // An address never used answers an empty optional rather than raising.
    EXPECT_FALSE(run(m_admin->lookupByEmail(email)));

    // Surrounding spaces of the display name are dropped, as the expectations below check.
    const AuthUser created = run(
        m_admin->createUser(email, QStringLiteral("secret-1"), QStringLiteral("  Ayşe Yılmaz ")));
    EXPECT_FALSE(created.uid.isEmpty());
    EXPECT_EQ(created.displayName, QStringLiteral("Ayşe Yılmaz"));
    const auto found = run(m_admin->lookupByEmail(email));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid, created.uid);
    EXPECT_EQ(found->displayName, QStringLiteral("Ayşe Yılmaz"));

    // A blank name leaves the name as it was; the password changes without the
    // user's own sign-in.
    run(m_admin->updateUser(created.uid, QStringLiteral("secret-2"), QStringLiteral("   ")));
    EXPECT_EQ(run(m_admin->lookupByEmail(email))->displayName, QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(run(m_auth->signInWithEmailAndPassword(email, QStringLiteral("secret-2"))).uid,
              created.uid);
    // A nullopt password leaves the password alone and changes only the name.
    run(m_admin->updateUser(created.uid, std::nullopt, QStringLiteral("Ayşe Kaya")));
    EXPECT_EQ(run(m_admin->lookupByEmail(email))->displayName, QStringLiteral("Ayşe Kaya"));

    // A malformed address is refused by the look-up, which answers "none".
    EXPECT_FALSE(run(m_admin->lookupByEmail(QStringLiteral("not an address"))));
}

TEST_F(CloudAuthEmulator, PrivilegedCreateRefusalsKeepTheServiceText)
{
    const QString email = AuthEmulator::uniqueEmail();
    newAccount(email);
    // Each case is a refused create with the shared code and the service's exact text as the
    // message.
    const struct
    {
        QString email;
        QString password;
        QString code;
        QString message;
    } cases[] = {
        {email, QStringLiteral("secret-1"), QStringLiteral("email-already-in-use"),
         QStringLiteral("EMAIL_EXISTS")},
        {AuthEmulator::uniqueEmail(), QStringLiteral("123"), QStringLiteral("weak-password"),
         QStringLiteral("WEAK_PASSWORD : Password should be at least 6 characters")},
        {QStringLiteral("bad"), QStringLiteral("secret-1"), QStringLiteral("invalid-email"),
         QStringLiteral("INVALID_EMAIL")},
    };
    for (const auto &c : cases) {
        try {
            // Every case must raise; reaching the next line means the account was created.
            run(m_admin->createUser(c.email, c.password, QStringLiteral("Ad")));
            ADD_FAILURE() << "created " << c.email.toStdString();
        } catch (const AuthException &e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(CloudAuthEmulator, PrivilegedUpdateRefusalCarriesTheAnswerBody)
{
    try {
        // Updating an unknown uid raises user-not-found, with the whole answer body as the message
        // rather than just the service code.
        run(m_admin->updateUser(QStringLiteral("no-such-account"), QStringLiteral("secret-9"),
                                std::nullopt));
        ADD_FAILURE() << "updated a missing account";
    } catch (const AuthException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("user-not-found"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("USER_NOT_FOUND")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"error\""))) << "the whole body";
    }
}

} // namespace
