/*
 * Points the settings' service-account key, OAuth token URI and FCM base URL at a listening
 * HttpStub. It then routes "/token" to a fixed access token, and "/v1/" to the given send handler
 * or to a default one naming message 1. It returns false when the stub cannot listen or the key
 * file cannot be written; in the second case the stub is already listening but has no routes.
 */
#include "tests/stubs/push_stub_setup.h"

#include "tests/stubs/test_key_pair.h"
#include "tests/stubs/test_settings.h"

#include <QFile>

namespace veltora::test {

bool startPushStub(HttpStub &stub, const TestKeyPair &keys, TestSettings &settings,
                   HttpStub::Handler send)
{
    if (!stub.listen())
        return false;
    const QString base = stub.baseUrl().toString();
    QFile key(settings.path(QStringLiteral("key.json")));
    if (!key.open(QIODevice::WriteOnly))
        return false;
    key.write(keys.serviceAccountJson(QStringLiteral("demo-project"),
                                      QStringLiteral("robot@demo-project.test"),
                                      base + QStringLiteral("/token")));
    key.close();
    settings.set(QStringLiteral("firebase/serviceAccountKeyFile"), key.fileName());
    settings.set(QStringLiteral("firebase/projectId"), QStringLiteral("demo-project"));
    settings.set(QStringLiteral("oauth/tokenUri"), base + QStringLiteral("/token"));
    settings.set(QStringLiteral("fcm/baseUrl"), base);
    stub.route("/token", [](const HttpStub::Request &) {
        HttpStub::Reply reply;
        reply.body = R"({"access_token":"tok","expires_in":3600})";
        return reply;
    });
    if (!send) {
        send = [](const HttpStub::Request &) {
            HttpStub::Reply reply;
            reply.body = R"({"name":"projects/demo-project/messages/1"})";
            return reply;
        };
    }
    // These routes come before any the caller adds later. The first match wins, so later routes
    // under "/token" or "/v1/" are never reached.
    stub.route("/v1/", std::move(send));
    return true;
}

} // namespace veltora::test
