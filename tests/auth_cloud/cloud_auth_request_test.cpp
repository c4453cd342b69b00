// The HTTP requests of the cloud authentication backend, recorded by an in-process stub.
#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/auth/cloud/cloud_auth_backend.h"
#include "platform/auth/cloud/identity_toolkit_http.h"
#include "tests/auth_cloud/recording_http_server.h"
#include "tests/peers/blocking_wait.h"

#include <QCoroTask>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace veltora::auth;
using veltora::testing::RecordingHttpServer;
using json = nlohmann::json;

namespace {

// Paths the stub answers: the privileged calls are under the project, sign-up is keyed only by the
// API key.
const QByteArray kLookup = "/v1/projects/demo-veltora/accounts:lookup";
const QByteArray kUpdate = "/v1/projects/demo-veltora/accounts:update";
const QByteArray kSignUp = "/v1/accounts:signUp";

class CloudAuthRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both service URLs point at the recording stub, so every request the code sends is
        // captured.
        m_config.apiKey = QStringLiteral("web-api-key");
        m_config.projectId = QStringLiteral("demo-veltora");
        m_config.identityToolkitUrl = QUrl(m_server.baseUrl());
        m_config.secureTokenUrl = QUrl(m_server.baseUrl());
        m_config.timeoutMs = 5000;
    }

    // The admin's token provider records the scopes it is asked for and answers the given token;
    // nullopt stands for a provider with no token.
    std::unique_ptr<CloudAccountAdmin> admin(std::optional<QString> token = QStringLiteral("tok"))
    {
        return std::make_unique<CloudAccountAdmin>(m_config, [this, token](QStringList scopes) {
            m_askedScopes = scopes;
            // The token is passed as an argument, not captured, so it lives in the coroutine frame
            // after the outer lambda has returned.
            return [](std::optional<QString> t) -> QCoro::Task<std::optional<QString>> {
                co_return t;
            }(token);
        });
    }

    // i counts recorded requests in arrival order.
    json body(int i) const { return json::parse(m_server.requests().at(i).body.toStdString()); }
    QByteArray header(int i, const QByteArray &name) const
    {
        // Header names are looked up in lower case, as the tests pass them.
        return m_server.requests().at(i).headers.value(name);
    }

    template<typename T>
    static QString errorCode(QCoro::Task<T> task)
    {
        try {
            veltora::testing::blockingWait(std::move(task));
        } catch (const AuthException &e) {
            return e.code();
        }
        return QStringLiteral("(no error)");
    }

    RecordingHttpServer m_server;
    CloudAuthConfig m_config;
    QStringList m_askedScopes;
};

TEST_F(CloudAuthRequests, LookupThenUpdateOfAFoundAccount)
{
    // Lookup answers one user and update echoes the uid.
    m_server.answer(kLookup, 200, R"({"users":[{"localId":"u1","email":"a@b.co"}]})");
    m_server.answer(kUpdate, 200, R"({"localId":"u1"})");
    auto accounts = admin();

    const auto found = veltora::testing::blockingWait(
        accounts->lookupByEmail(QStringLiteral("a@b.co")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uid, QStringLiteral("u1"));
    veltora::testing::blockingWait(accounts->updateUser(QStringLiteral("u1"),
                                                        QStringLiteral("Temp-123"),
                                                        QStringLiteral("  Ali Veli ")));

    ASSERT_EQ(m_server.requests().size(), 2);
    // m_askedScopes holds the scopes of the latest token request: the Identity Toolkit and
    // cloud-platform scopes.
    EXPECT_EQ(m_askedScopes,
              QStringList({QStringLiteral("https://www.googleapis.com/auth/identitytoolkit"),
                           QStringLiteral("https://www.googleapis.com/auth/cloud-platform")}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m_server.requests()[i].method, "POST");
        EXPECT_EQ(header(i, "authorization"), "Bearer tok");
        EXPECT_EQ(header(i, "content-type"), "application/json");
        // Privileged calls carry the bearer and put nothing in the query.
        EXPECT_TRUE(m_server.requests()[i].query.isEmpty());
    }
    EXPECT_EQ(m_server.requests()[0].path, kLookup);
    // Lookup sends the address as a one-element email array.
    EXPECT_EQ(body(0), json({{"email", {"a@b.co"}}}));
    EXPECT_EQ(m_server.requests()[1].path, kUpdate);
    // Update trims the display name, so "  Ali Veli " is sent as "Ali Veli".
    EXPECT_EQ(body(1),
              json({{"localId", "u1"}, {"password", "Temp-123"}, {"displayName", "Ali Veli"}}));
}

TEST_F(CloudAuthRequests, SignUpThenNameTheNewAccount)
{
    // A name with spaces is trimmed and set, a blank name skips the update, and a refused update
    // still gives back the created account.
    const struct
    {
        QString displayName;
        bool named;
        int nameStatus;
    } cases[] = {
        {QStringLiteral(" Ayşe "), true, 200},
        {QStringLiteral("   "), false, 200},
        {QStringLiteral("Ayşe"), true, 500}, // a refused naming still answers the account
    };
    for (const auto &c : cases) {
        // Each case gets its own stub, so its request count starts at zero.
        RecordingHttpServer server;
        server.answer(kSignUp, 200, R"({"localId":"new-id","email":"n@b.co","idToken":"x"})");
        server.answer(kUpdate, c.nameStatus, R"({})");
        // admin() is called after this assignment, so the admin it builds sends to this case's
        // stub.
        m_config.identityToolkitUrl = QUrl(server.baseUrl());

        const AuthUser user = veltora::testing::blockingWait(
            admin()->createUser(QStringLiteral("n@b.co"), QStringLiteral("Temp-123"),
                                c.displayName));
        EXPECT_EQ(user.uid, QStringLiteral("new-id"));

        const auto &requests = server.requests();
        // Two requests when a name is set, one when the trimmed name is empty.
        ASSERT_EQ(requests.size(), c.named ? 2 : 1);
        EXPECT_EQ(requests[0].path, kSignUp);
        EXPECT_EQ(requests[0].query, "key=web-api-key");
        // Sign-up is authorised by the API key in the query, not by a bearer.
        EXPECT_FALSE(requests[0].headers.contains("authorization"));
        EXPECT_EQ(requests[0].headers.value("content-type"), "application/json");
        EXPECT_EQ(json::parse(requests[0].body.toStdString()), json({{"email", "n@b.co"},
                                                                     {"password", "Temp-123"},
                                                                     {"returnSecureToken", true}}));
        if (c.named) {
            EXPECT_EQ(requests[1].path, kUpdate);
            EXPECT_EQ(requests[1].headers.value("authorization"), "Bearer tok");
            EXPECT_EQ(json::parse(requests[1].body.toStdString()),
                      json({{"localId", "new-id"}, {"displayName", "Ayşe"}}));
        }
    }
}

TEST_F(CloudAuthRequests, OnlyStatus200Succeeds)
{
    // Success needs exactly 200: with 201 or 204 the lookup answers none and the update and create
    // raise internal-error.
    for (int status : {201, 204}) {
        RecordingHttpServer server;
        server.answer(kLookup, status, R"({"users":[{"localId":"u1"}]})");
        server.answer(kUpdate, status, R"({"localId":"u1"})");
        server.answer(kSignUp, status, R"({"localId":"u2"})");
        m_config.identityToolkitUrl = QUrl(server.baseUrl());
        auto accounts = admin();

        EXPECT_FALSE(
            veltora::testing::blockingWait(accounts->lookupByEmail(QStringLiteral("a@b.co"))))
            << status;
        EXPECT_EQ(errorCode(accounts->updateUser(QStringLiteral("u1"), QStringLiteral("p"),
                                                 std::nullopt)),
                  QStringLiteral("internal-error"));
        EXPECT_EQ(errorCode(accounts->createUser(QStringLiteral("a@b.co"), QStringLiteral("p"), {})),
                  QStringLiteral("internal-error"));
    }
}

TEST_F(CloudAuthRequests, NoAccessTokenSendsNothing)
{
    // Without an access token the calls raise invalid-credential before any request leaves, so the
    // stub records nothing.
    auto accounts = admin(std::nullopt);
    EXPECT_EQ(errorCode(accounts->lookupByEmail(QStringLiteral("a@b.co"))),
              QStringLiteral("invalid-credential"));
    EXPECT_EQ(errorCode(accounts->updateUser(QStringLiteral("u1"), QStringLiteral("p"), {})),
              QStringLiteral("invalid-credential"));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(CloudAuthRequests, UnreadableAnswersRaise)
{
    // A sign-up body that is not JSON and a looked-up user with no localId both raise
    // internal-error.
    m_server.answer(kSignUp, 200, "<html>proxy</html>");
    m_server.answer(kLookup, 200, R"({"users":[{"email":"a@b.co"}]})");
    auto accounts = admin();
    EXPECT_EQ(errorCode(accounts->createUser(QStringLiteral("a@b.co"), QStringLiteral("p"), {})),
              QStringLiteral("internal-error"));
    EXPECT_EQ(errorCode(accounts->lookupByEmail(QStringLiteral("a@b.co"))),
              QStringLiteral("internal-error"));
}

TEST_F(CloudAuthRequests, SignInErrorsTheEmulatorCannotProduce)
{
    // Each case is a service error message and the code it must turn into, unknown messages
    // falling back to internal-error.
    const struct
    {
        QByteArray serviceMessage;
        QString code;
    } cases[] = {
        {"INVALID_LOGIN_CREDENTIALS", QStringLiteral("invalid-credential")},
        {"TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled",
         QStringLiteral("too-many-requests")},
        {"USER_DISABLED", QStringLiteral("user-disabled")},
        {"SOMETHING_NEW", QStringLiteral("internal-error")},
        // A wrong key is told as such, never as wrong credentials.
        {"API key not valid. Please pass a valid API key.", QStringLiteral("invalid-api-key")},
    };
    for (const auto &c : cases) {
        RecordingHttpServer server;
        // The raw message is placed into a JSON error body of status 400 as the service would send
        // it.
        server.answer("/v1/accounts:signInWithPassword", 400,
                      R"({"error":{"code":400,"message":")" + c.serviceMessage + R"("}})");
        m_config.identityToolkitUrl = QUrl(server.baseUrl());
        CloudAuthBackend auth(m_config);
        EXPECT_EQ(errorCode(auth.signInWithEmailAndPassword(QStringLiteral("a@b.co"),
                                                            QStringLiteral("p"))),
                  c.code)
            << c.serviceMessage.toStdString();
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].query, "key=web-api-key");
        EXPECT_EQ(json::parse(server.requests()[0].body.toStdString()),
                  json({{"email", "a@b.co"}, {"password", "p"}, {"returnSecureToken", true}}));
    }
}

TEST_F(CloudAuthRequests, SignUpIsOnePostWithTheKeyAndNoBearer)
{
    m_server.answer(kSignUp, 200,
                    R"({"localId":"new-uid","idToken":"t","refreshToken":"r","expiresIn":"3600"})");
    CloudAuthBackend auth(m_config);
    EXPECT_EQ(veltora::testing::blockingWait(
                  auth.signUp(QStringLiteral("yazar@b.co"), QStringLiteral("VtAb3#cdef"))),
              QStringLiteral("new-uid"));
    // The sign-up does not sign the new account in.
    EXPECT_FALSE(auth.currentUser());
    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests()[0].path, kSignUp);
    EXPECT_EQ(m_server.requests()[0].query, "key=web-api-key");
    EXPECT_TRUE(header(0, "authorization").isEmpty());
    EXPECT_EQ(header(0, "content-type"), "application/json");
    EXPECT_EQ(body(0), json({{"email", "yazar@b.co"},
                             {"password", "VtAb3#cdef"},
                             {"returnSecureToken", true}}));

    // A refusal names the service's text only, never the key.
    RecordingHttpServer refusing;
    refusing.answer(kSignUp, 400, R"({"error":{"code":400,"message":"EMAIL_EXISTS"}})");
    m_config.identityToolkitUrl = QUrl(refusing.baseUrl());
    CloudAuthBackend refused(m_config);
    try {
        veltora::testing::blockingWait(
            refused.signUp(QStringLiteral("yazar@b.co"), QStringLiteral("VtAb3#cdef")));
        ADD_FAILURE() << "the sign-up was refused";
    } catch (const AuthException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("email-already-in-use"));
        EXPECT_EQ(e.message(), QStringLiteral("EMAIL_EXISTS"));
    }

    // No service at all: the error's text does not carry the address with its key.
    m_config.identityToolkitUrl = QUrl(QStringLiteral("http://127.0.0.1:1"));
    CloudAuthBackend unreachable(m_config);
    try {
        veltora::testing::blockingWait(
            unreachable.signUp(QStringLiteral("yazar@b.co"), QStringLiteral("VtAb3#cdef")));
        ADD_FAILURE() << "nothing answered";
    } catch (const AuthException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("network-request-failed"));
        // The key sits in the request URL's query, and the error text must not carry it.
        EXPECT_FALSE(e.message().contains(QStringLiteral("web-api-key")));
    }
}

TEST_F(CloudAuthRequests, NoAnswerInTimeIsANetworkFailure)
{
    // The stub accepts the request but never answers; with a 300 ms timeout the call must fail
    // well inside 3 seconds.
    m_server.setSilent(true);
    m_config.timeoutMs = 300;
    CloudAuthBackend auth(m_config);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(errorCode(
                  auth.signInWithEmailAndPassword(QStringLiteral("a@b.co"), QStringLiteral("p"))),
              QStringLiteral("network-request-failed"));
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(CloudAuthRequests, PlainHttpOnlyToLoopback)
{
    // Plain http is allowed only for loopback hosts such as 127.x.x.x, localhost and ::1; https is
    // allowed for any host and other schemes are refused.
    const struct
    {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://identitytoolkit.example.com", true},
        {"http://127.0.0.1:9099", true},
        {"http://127.8.0.1:9099", true},
        {"http://localhost:9099", true},
        {"http://[::1]:9099", true},
        {"http://10.0.0.5:9099", false},
        {"http://auth.example.com", false},
        {"ftp://127.0.0.1", false},
    };
    for (const auto &c : cases) {
        bool allowed = true;
        try {
            // checkTransport returns normally when the URL is allowed and raises
            // network-request-failed when it is not.
            IdentityToolkitHttp::checkTransport(QUrl(QString::fromLatin1(c.url)));
        } catch (const AuthException &e) {
            allowed = false;
            EXPECT_EQ(e.code(), QStringLiteral("network-request-failed"));
        }
        EXPECT_EQ(allowed, c.allowed) << c.url;
    }
}

} // namespace
