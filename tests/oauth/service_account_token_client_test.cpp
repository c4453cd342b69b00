#include "platform/oauth/oauth_exception.h"
#include "platform/oauth/service_account_key.h"
#include "platform/oauth/service_account_token_client.h"
#include "tests/stubs/http_stub.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace veltora;
using veltora::test::HttpStub;

namespace {

const QString kAudience = QStringLiteral("https://oauth2.example.test/token");

struct FetchOutcome
{
    oauth::AccessToken token;
    QString error;
};

QCoro::Task<FetchOutcome> fetch(QStringList scopes, oauth::ServiceAccountTokenClient::Clock clock)
{
    FetchOutcome outcome;
    try {
        QCoro::Task<oauth::AccessToken> request
            = oauth::ServiceAccountTokenClient::fromSettings(scopes, clock);
        outcome.token = co_await request;
    } catch (const oauth::OAuthException &e) {
        outcome.error = e.message();
    }
    co_return outcome;
}

class TokenClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stub.listen());
        writeKey(keys.serviceAccountJson(QStringLiteral("demo-project"),
                                         QStringLiteral("robot@demo-project.test"), kAudience));
        // The key names the real audience; the grant itself goes to the local stub.
        settings.set(QStringLiteral("oauth/tokenUri"), stub.baseUrl().toString() + "/token");
    }

    void writeKey(const QByteArray &json)
    {
        QFile file(settings.path(QStringLiteral("key.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        settings.set(QStringLiteral("firebase/serviceAccountKeyFile"), file.fileName());
    }

    test::TestKeyPair keys;
    test::TestSettings settings;
    HttpStub stub;
};

} // namespace

TEST_F(TokenClientTest, SendsASignedJwtBearerGrantAndAnswersTokenAndExpiry)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    stub.route("/token", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, R"({"access_token":"ya29.test-token","expires_in":3599,)"
                                    R"("token_type":"Bearer"})"};
    });

    const FetchOutcome outcome = QCoro::waitFor(
        fetch({QStringLiteral("https://www.googleapis.com/auth/identitytoolkit"),
               QStringLiteral("https://www.googleapis.com/auth/cloud-platform")},
              [now] { return now; }));
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.token.token, QStringLiteral("ya29.test-token"));
    EXPECT_EQ(outcome.token.expiry, now.addSecs(3599));

    ASSERT_EQ(stub.requests().size(), 1);
    const HttpStub::Request request = stub.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    const QUrlQuery form(QString::fromLatin1(request.body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded),
              QStringLiteral("urn:ietf:params:oauth:grant-type:jwt-bearer"));

    QByteArray header;
    QByteArray claims;
    ASSERT_TRUE(keys.verifyJwt(form.queryItemValue(QStringLiteral("assertion"), QUrl::FullyDecoded)
                                   .toLatin1(),
                               &header, &claims));
    const QJsonObject h = QJsonDocument::fromJson(header).object();
    EXPECT_EQ(h.value("alg").toString(), QStringLiteral("RS256"));
    EXPECT_EQ(h.value("typ").toString(), QStringLiteral("JWT"));
    EXPECT_EQ(h.value("kid").toString(), QString::fromLatin1(test::TestKeyPair::kKeyId));
    const QJsonObject c = QJsonDocument::fromJson(claims).object();
    EXPECT_EQ(c.value("iss").toString(), QStringLiteral("robot@demo-project.test"));
    EXPECT_EQ(c.value("scope").toString(),
              QStringLiteral("https://www.googleapis.com/auth/identitytoolkit "
                             "https://www.googleapis.com/auth/cloud-platform"));
    EXPECT_EQ(c.value("aud").toString(), kAudience);
    EXPECT_EQ(c.value("iat").toInteger(), now.toSecsSinceEpoch());
    EXPECT_EQ(c.value("exp").toInteger(), now.toSecsSinceEpoch() + 3600);
}

TEST_F(TokenClientTest, AJwtSignedWithAnotherKeyDoesNotVerify)
{
    // Guards the check the other tests rely on.
    stub.route("/token", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, R"({"access_token":"t","expires_in":3600})"};
    });
    QCoro::waitFor(fetch({QStringLiteral("s")}, {}));
    ASSERT_EQ(stub.requests().size(), 1);
    const QUrlQuery form(QString::fromLatin1(stub.requests()[0].body));
    const QByteArray jwt = form.queryItemValue(QStringLiteral("assertion")).toLatin1();
    test::TestKeyPair other;
    QByteArray header;
    QByteArray claims;
    EXPECT_FALSE(other.verifyJwt(jwt, &header, &claims));
}

TEST_F(TokenClientTest, FailuresRaiseWithoutRevealingKeyOrAssertion)
{
    const QByteArray goodKey = keys.serviceAccountJson(QStringLiteral("p"),
                                                       QStringLiteral("robot@p.test"), kAudience);
    QJsonObject notServiceAccount = QJsonDocument::fromJson(goodKey).object();
    notServiceAccount[QStringLiteral("type")] = QStringLiteral("authorized_user");
    QJsonObject noEmail = QJsonDocument::fromJson(goodKey).object();
    noEmail.remove(QStringLiteral("client_email"));
    QJsonObject badPem = QJsonDocument::fromJson(goodKey).object();
    badPem[QStringLiteral("private_key")] = QStringLiteral(
        "-----BEGIN PRIVATE KEY-----\nnot-a-key\n-----END PRIVATE KEY-----\n");

    struct Case
    {
        const char *name;
        QByteArray key;
        HttpStub::Reply reply;
        const char *expected;
    };
    const QList<Case> cases{
        {"not json", "{\"type\": \"service_account\", \"private_key\": \"MII", {}, "not a JSON"},
        {"wrong type", QJsonDocument(notServiceAccount).toJson(), {}, "service_account"},
        {"no client email", QJsonDocument(noEmail).toJson(), {}, "client_email"},
        {"unusable private key", QJsonDocument(badPem).toJson(), {}, "not an RSA key"},
        {"grant refused",
         goodKey,
         {400, R"({"error":"invalid_grant","error_description":"Invalid JWT Signature."})"},
         "invalid_grant"},
        {"answer without token", goodKey, {200, R"({"token_type":"Bearer"})"}, "no access token"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeKey(c.key);
        HttpStub replyStub;
        ASSERT_TRUE(replyStub.listen());
        const HttpStub::Reply reply = c.reply;
        replyStub.route("/token", [reply](const HttpStub::Request &) { return reply; });
        settings.set(QStringLiteral("oauth/tokenUri"), replyStub.baseUrl().toString() + "/token");

        const FetchOutcome outcome = QCoro::waitFor(fetch({QStringLiteral("s")}, {}));
        EXPECT_TRUE(outcome.token.token.isEmpty());
        EXPECT_TRUE(outcome.error.contains(QLatin1String(c.expected)))
            << outcome.error.toStdString();
        EXPECT_FALSE(outcome.error.contains(QStringLiteral("PRIVATE KEY")));
        for (const HttpStub::Request &request : replyStub.requests()) {
            const QString assertion = QUrlQuery(QString::fromLatin1(request.body))
                                          .queryItemValue(QStringLiteral("assertion"));
            EXPECT_FALSE(outcome.error.contains(assertion.left(40)));
        }
    }
}

TEST_F(TokenClientTest, NoKeyConfiguredOrNoTokenServiceRaises)
{
    settings.set(QStringLiteral("firebase/serviceAccountKeyFile"), QString());
    EXPECT_FALSE(oauth::ServiceAccountKey::isConfigured());
    EXPECT_TRUE(QCoro::waitFor(fetch({QStringLiteral("s")}, {}))
                    .error.contains(QStringLiteral("no service-account key")));

    writeKey(
        keys.serviceAccountJson(QStringLiteral("p"), QStringLiteral("robot@p.test"), kAudience));
    settings.set(QStringLiteral("oauth/tokenUri"), QStringLiteral("http://127.0.0.1:1/token"));
    EXPECT_TRUE(QCoro::waitFor(fetch({QStringLiteral("s")}, {}))
                    .error.startsWith(QStringLiteral("token request failed")));
}
