// The privileged operations with tokens of the service account that the settings name:
// a JWT bearer grant to the key's token endpoint, then the Identity Toolkit calls.
#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/oauth/service_account_token_cache.h"
#include "tests/auth_cloud/recording_http_server.h"
#include "tests/peers/blocking_wait.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"

#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace veltora::auth;
using veltora::testing::blockingWait;

namespace {

// Points the account admin at the recording server as its Identity Toolkit base, so every admin
// call lands in identityToolkit.requests() and is answered from its table; project "demo-veltora"
// fixes the paths the tests register.
CloudAuthConfig configFor(const veltora::testing::RecordingHttpServer &identityToolkit)
{
    CloudAuthConfig config;
    config.apiKey = QStringLiteral("web-api-key");
    config.projectId = QStringLiteral("demo-veltora");
    config.identityToolkitUrl = QUrl(identityToolkit.baseUrl());
    config.timeoutMs = 5000;
    return config;
}

/// The process-wide token cache starts and ends each test empty.
class ServiceAccountTokens : public ::testing::Test
{
protected:
    // The cache is process-wide, so clearing it around each test keeps a token granted in one test
    // from sparing the next test its grant request.
    void SetUp() override { veltora::oauth::ServiceAccountTokenCache::shared().clear(); }
    void TearDown() override { veltora::oauth::ServiceAccountTokenCache::shared().clear(); }
};

/// The settings name the key file of a service account whose token endpoint grants
/// "ya29.granted" for an hour.
class ServiceAccountKey : public ServiceAccountTokens
{
protected:
    void SetUp() override
    {
        ServiceAccountTokens::SetUp();
        // The stub must listen before its base URL is written into the key file as the token
        // endpoint.
        ASSERT_TRUE(tokenService.listen());
        // With expires_in 3599 the granted token stays valid for the whole test, so later calls
        // can reuse it.
        tokenService.route("/token", [](const veltora::test::HttpStub::Request &) {
            return veltora::test::HttpStub::Reply{
                200, R"({"access_token":"ya29.granted","expires_in":3599,"token_type":"Bearer"})"};
        });
        const QString keyFile = settings.path(QStringLiteral("key.json"));
        QFile file(keyFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The key file's token endpoint is the stub, so the JWT bearer grant is sent there.
        file.write(
            keys.serviceAccountJson(QStringLiteral("demo-veltora"),
                                    QStringLiteral("panel@demo-veltora.iam.example"),
                                    tokenService.baseUrl().toString() + QStringLiteral("/token")));
        file.close();
        // serviceAccountTokens() finds the key through this setting, as the test with a missing
        // file below shows.
        settings.set(QStringLiteral("firebase/serviceAccountKeyFile"), keyFile);
    }

    veltora::test::TestSettings settings;
    veltora::test::TestKeyPair keys;
    veltora::test::HttpStub tokenService;
};

TEST_F(ServiceAccountKey, GrantForBothScopesThenBearerCalls)
{
    veltora::testing::RecordingHttpServer identityToolkit;
    identityToolkit.answer("/v1/projects/demo-veltora/accounts:update", 200, "{}");
    CloudAccountAdmin admin(configFor(identityToolkit), CloudAccountAdmin::serviceAccountTokens());
    // The update needs a token, so it causes one grant to the stub before the bearer call reaches
    // the recording server.
    blockingWait(admin.updateUser(QStringLiteral("u1"), QStringLiteral("Temp-123"), std::nullopt));

    ASSERT_EQ(tokenService.requests().size(), 1);
    // The grant is form-encoded. Its assertion field is the JWT signed with the test key, which
    // verifyJwt checks against the same key pair and splits into header and claims.
    const QUrlQuery grant(QString::fromUtf8(tokenService.requests().first().body));
    QByteArray header;
    QByteArray claims;
    ASSERT_TRUE(keys.verifyJwt(grant.queryItemValue(QStringLiteral("assertion")).toUtf8(), &header,
                               &claims));
    const nlohmann::json parsed = nlohmann::json::parse(claims.toStdString());
    // A single grant must carry both scopes, separated by a space.
    EXPECT_EQ(parsed["scope"], "https://www.googleapis.com/auth/identitytoolkit "
                               "https://www.googleapis.com/auth/cloud-platform");
    ASSERT_EQ(identityToolkit.requests().size(), 1);
    EXPECT_EQ(identityToolkit.requests().first().headers.value("authorization"),
              "Bearer ya29.granted");
}

// One grant serves every call while the token stays valid, also calls made at once.
TEST_F(ServiceAccountKey, OneGrantServesSeveralCalls)
{
    veltora::testing::RecordingHttpServer identityToolkit;
    identityToolkit.answer("/v1/projects/demo-veltora/accounts:lookup", 200,
                           R"({"users":[{"localId":"u1","email":"a@b.co"}]})");
    identityToolkit.answer("/v1/projects/demo-veltora/accounts:update", 200, "{}");
    CloudAccountAdmin admin(configFor(identityToolkit), CloudAccountAdmin::serviceAccountTokens());
    // Two lookups at once, then an update, as a staff account is created or updated.
    auto first = admin.lookupByEmail(QStringLiteral("a@b.co"));
    // Both lookups start before either is awaited, so they overlap while no token is cached yet;
    // the single grant expected below shows they shared one request.
    auto second = admin.lookupByEmail(QStringLiteral("a@b.co"));
    EXPECT_TRUE(blockingWait(std::move(first)).has_value());
    EXPECT_TRUE(blockingWait(std::move(second)).has_value());
    blockingWait(admin.updateUser(QStringLiteral("u1"), QStringLiteral("Temp-123"), std::nullopt));

    // Three Identity Toolkit calls were served by one grant.
    EXPECT_EQ(tokenService.requests().size(), 1);
    ASSERT_EQ(identityToolkit.requests().size(), 3);
    for (const auto &request : identityToolkit.requests())
        EXPECT_EQ(request.headers.value("authorization"), "Bearer ya29.granted");
}

TEST_F(ServiceAccountTokens, UnusableKeySendsNothingAndSaysWhy)
{
    veltora::test::TestSettings settings;
    // A key file path that does not exist, so no token can be obtained.
    settings.set(QStringLiteral("firebase/serviceAccountKeyFile"),
                 settings.path(QStringLiteral("missing.json")));
    veltora::testing::RecordingHttpServer identityToolkit;
    CloudAccountAdmin admin(configFor(identityToolkit), CloudAccountAdmin::serviceAccountTokens());
    try {
        blockingWait(admin.lookupByEmail(QStringLiteral("a@b.co")));
        // Reached only if the lookup returned instead of throwing.
        ADD_FAILURE() << "looked up without credentials";
    } catch (const AuthException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid-credential"));
        EXPECT_FALSE(e.message().isEmpty());
    }
    // No call reaches the Identity Toolkit when no token could be had.
    EXPECT_TRUE(identityToolkit.requests().isEmpty());
}

} // namespace
