/*
 * Helpers for reading the services' JSON answers: parseObject turns a body into an object or
 * raises internal-error, and text reads string fields from it without throwing.
 */
#include "platform/auth/cloud/identity_toolkit_json.h"

#include "platform/auth/auth_types.h"

namespace veltora::auth::IdentityToolkitJson {

using json = nlohmann::json;

json parseObject(const QByteArray &body, const QString &unreadableMessage)
{
    // With exceptions off, a bad body becomes a discarded value, which fails is_object.
    json parsed = json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!parsed.is_object())
        throw AuthException(QStringLiteral("internal-error"), unreadableMessage);
    return parsed;
}

QString text(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace veltora::auth::IdentityToolkitJson
