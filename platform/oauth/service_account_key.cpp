/*
 * Reads a service-account key from JSON text, from a file, or from the file that a setting names.
 * fromSettings resolves the path and calls fromFile, which reads the bytes and passes them to
 * fromJson. fromJson parses without exceptions, checks the type member and copies six text
 * members. It refuses the key when the private key, the client e-mail or the client id is empty.
 * isConfigured only checks that the setting is non-empty, not that the file exists or parses.
 */
#include "platform/oauth/service_account_key.h"

#include "platform/oauth/oauth_exception.h"
#include "platform/settings/settings.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace veltora::oauth {

namespace {

// A member that is missing or not a string reads as an empty string, so the emptiness checks in
// fromJson cover both cases.
QString textMember(const nlohmann::json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

ServiceAccountKey ServiceAccountKey::fromJson(const QByteArray &json)
{
    // The last argument turns parse exceptions off, so malformed input gives a discarded value
    // instead.
    const nlohmann::json object = nlohmann::json::parse(json.constBegin(), json.constEnd(), nullptr,
                                                        false);
    // The parser's own message could quote the key's text: say only what is wrong.
    if (object.is_discarded() || !object.is_object())
        throw OAuthException(QStringLiteral("service-account key is not a JSON object"));
    if (textMember(object, "type") != QLatin1String("service_account"))
        throw OAuthException(QStringLiteral("credentials are not of type \"service_account\""));

    ServiceAccountKey key;
    key.m_projectId = textMember(object, "project_id");
    key.m_privateKeyId = textMember(object, "private_key_id");
    key.m_privateKeyPem = textMember(object, "private_key").toUtf8();
    key.m_clientEmail = textMember(object, "client_email");
    key.m_clientId = textMember(object, "client_id");
    // project_id and token_uri may stay empty; the token client can take its endpoint from a
    // setting instead.
    key.m_tokenUri = textMember(object, "token_uri");
    if (key.m_privateKeyPem.isEmpty())
        throw OAuthException(QStringLiteral("service-account key has no \"private_key\""));
    if (key.m_clientEmail.isEmpty())
        throw OAuthException(QStringLiteral("service-account key has no \"client_email\""));
    if (key.m_clientId.isEmpty())
        throw OAuthException(QStringLiteral("service-account key has no \"client_id\""));
    return key;
}

ServiceAccountKey ServiceAccountKey::fromFile(const QString &path)
{
    QFile file(path);
    // When opening fails, remove(path) deletes every occurrence of the path from the error text
    // before it is quoted.
    if (!file.open(QIODevice::ReadOnly))
        // The key file's location is kept out of logs like the key itself.
        throw OAuthException(QStringLiteral("cannot read the service-account key file (%1)")
                                 .arg(file.errorString().remove(path)));
    return fromJson(file.readAll());
}

ServiceAccountKey ServiceAccountKey::fromSettings()
{
    // Settings::value also lets an environment variable supply the path.
    const QString path = settings::Settings::value(QString::fromLatin1(kKeyFileSetting));
    if (path.isEmpty())
        throw OAuthException(QStringLiteral("no service-account key configured (setting %1)")
                                 .arg(QString::fromLatin1(kKeyFileSetting)));
    return fromFile(path);
}

bool ServiceAccountKey::isConfigured()
{
    return !settings::Settings::value(QString::fromLatin1(kKeyFileSetting)).isEmpty();
}

} // namespace veltora::oauth
