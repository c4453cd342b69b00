/*
 * Sets up each push test. A local HTTP stub serves both the token endpoint and the send endpoint,
 * a freshly made service-account key file is written, and the settings point the push service at
 * the stub. The token route checks each grant's signed assertion and records its scope before it
 * decides the reply, so grantedScopes fills even when tokenStatus refuses the grant. The service's
 * token cache and clock are process-wide, so SetUp and TearDown both reset them.
 */
#include "tests/services/push_fixture.h"

#include "app/services/fcm_service.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace veltora::test {

void PushFixture::SetUp()
{
    // Listening has to succeed first, because the URLs written into the settings below come from
    // stub.baseUrl().
    ASSERT_TRUE(stub.listen());
    QFile key(settings.path(QStringLiteral("key.json")));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(keys.serviceAccountJson(QStringLiteral("demo-project"),
                                      QStringLiteral("robot@demo-project.test"),
                                      QStringLiteral("https://oauth2.example.test/token")));
    key.close();
    settings.set(QStringLiteral("firebase/serviceAccountKeyFile"), key.fileName());
    settings.set(QStringLiteral("firebase/projectId"), QStringLiteral("demo-project"));
    settings.set(QStringLiteral("oauth/tokenUri"), stub.baseUrl().toString() + "/token");
    settings.set(QStringLiteral("fcm/baseUrl"), stub.baseUrl().toString());
    settings.set(QStringLiteral("fcm/clickAction"), QStringLiteral("OPEN_STAFF_ALERTS"));

    stub.route("/token", [this](const HttpStub::Request &request) {
        const QUrlQuery form(QString::fromLatin1(request.body));
        QByteArray header;
        QByteArray claims;
        if (keys.verifyJwt(form.queryItemValue(QStringLiteral("assertion")).toLatin1(), &header,
                           &claims))
            grantedScopes.append(QJsonDocument::fromJson(claims).object().value("scope").toString());
        if (tokenStatus != 200)
            return HttpStub::Reply{tokenStatus, R"({"error":"invalid_grant"})"};
        return HttpStub::Reply{200, QByteArray(R"({"access_token":"tok-)")
                                        + QByteArray::number(tokenRequests())
                                        + R"(","expires_in":3600,"token_type":"Bearer"})"};
    });
    stub.route(kSendPath, [this](const HttpStub::Request &) {
        return HttpStub::Reply{sendStatus, sendAnswer};
    });

    // Clearing the cache makes the first send of each test ask the stub for a token instead of
    // reusing one cached by an earlier test.
    services::FcmService::resetTokenCache();
    // The clock reads `now` through the fixture, so a test can move time by assigning to it.
    services::FcmService::setClock([this] { return now; });
}

void PushFixture::TearDown()
{
    services::FcmService::setClock({});
    services::FcmService::resetTokenCache();
}

} // namespace veltora::test
