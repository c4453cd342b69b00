#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace veltora::auth::IdentityToolkitJson {

/// The JSON object of an answer's body; raises AuthException("internal-error") with
/// \a unreadableMessage when the body holds none.
nlohmann::json parseObject(const QByteArray &body, const QString &unreadableMessage);

/// The text at \a key of \a object; empty when it is missing or not text.
QString text(const nlohmann::json &object, const char *key);

} // namespace veltora::auth::IdentityToolkitJson
