/*
 * Sets up local token and send endpoints for the push service and points the app's settings at
 * them, so pushes the panel sends are recorded by the stub. start must run before anything sends.
 * It writes a service-account key into a temporary folder, sets the key file, project, token URI,
 * base URL and click action, then routes both paths with fixed replies. messages and targetOf read
 * the recorded send bodies back. start and the destructor both clear the push service's token
 * cache.
 */
#include "tests/staff/staff_push_stub.h"

#include "app/services/fcm_service.h"
#include "platform/settings/settings.h"

#include <QFile>
#include <QJsonDocument>

namespace veltora::test {

bool StaffPushStub::start()
{
    // Fails early when the temporary folder could not be made or no port could be taken, before
    // any setting has been changed.
    if (!m_dir.isValid() || !m_stub.listen())
        return false;
    QFile key(m_dir.filePath(QStringLiteral("key.json")));
    if (!key.open(QIODevice::WriteOnly))
        return false;
    key.write(m_keys.serviceAccountJson(QStringLiteral("demo-project"),
                                        QStringLiteral("robot@demo-project.test"),
                                        QStringLiteral("https://oauth2.example.test/token")));
    key.close();
    // Both endpoints live under this one base, so the token URI and the push base differ only by
    // path.
    const QString base = m_stub.baseUrl().toString();
    settings::Settings::setValue(QStringLiteral("firebase/serviceAccountKeyFile"), key.fileName());
    settings::Settings::setValue(QStringLiteral("firebase/projectId"),
                                 QStringLiteral("demo-project"));
    settings::Settings::setValue(QStringLiteral("oauth/tokenUri"), base + QStringLiteral("/token"));
    settings::Settings::setValue(QStringLiteral("fcm/baseUrl"), base);
    settings::Settings::setValue(QStringLiteral("fcm/clickAction"),
                                 QStringLiteral("OPEN_STAFF_ALERTS"));
    // Every token request gets the same fixed bearer token.
    m_stub.route("/token", [](const HttpStub::Request &) {
        return HttpStub::Reply{200, R"({"access_token":"tok-1","expires_in":3600,)"
                                    R"("token_type":"Bearer"})"};
    });
    m_stub.route(kSendPath, [](const HttpStub::Request &) {
        return HttpStub::Reply{200, R"({"name":"projects/demo-project/messages/1"})"};
    });
    // Cleared after the settings change, so a token cached under earlier settings is dropped.
    services::FcmService::resetTokenCache();
    return true;
}

StaffPushStub::~StaffPushStub()
{
    // The settings live in the test store's folder and go with it.
    services::FcmService::resetTokenCache();
}

QList<QJsonObject> StaffPushStub::messages() const
{
    QList<QJsonObject> messages;
    // Reads the body of each recorded send in order of arrival; a body that is not a JSON object
    // yields an empty message object.
    for (const HttpStub::Request &request : m_stub.requests(kSendPath))
        messages.append(QJsonDocument::fromJson(request.body).object().value("message").toObject());
    return messages;
}

QString StaffPushStub::targetOf(const QJsonObject &message)
{
    // A topic wins over a token: a message with both fields reports the topic, so topic "news"
    // gives "topic:news".
    if (message.contains(QStringLiteral("topic")))
        return QStringLiteral("topic:") + message.value(QStringLiteral("topic")).toString();
    return message.value(QStringLiteral("token")).toString();
}

} // namespace veltora::test
