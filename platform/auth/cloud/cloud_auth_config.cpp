/*
 * Reads the cloud authentication settings into a CloudAuthConfig; the API key and project id have
 * no default, the two service bases fall back to the public endpoints, and timeoutMs keeps its
 * default of 30000.
 */
#include "platform/auth/cloud/cloud_auth_config.h"

#include "platform/settings/settings.h"

namespace veltora::auth {

CloudAuthConfig CloudAuthConfig::fromSettings()
{
    CloudAuthConfig config;
    config.apiKey = settings::Settings::value(QStringLiteral("firebase/apiKey"));
    config.projectId = settings::Settings::value(QStringLiteral("firebase/projectId"));
    config.identityToolkitUrl = QUrl(
        settings::Settings::value(QStringLiteral("firebase/identityToolkitUrl"),
                                  QStringLiteral("https://identitytoolkit.googleapis.com")));
    config.secureTokenUrl = QUrl(
        settings::Settings::value(QStringLiteral("firebase/secureTokenUrl"),
                                  QStringLiteral("https://securetoken.googleapis.com")));
    return config;
}

} // namespace veltora::auth
