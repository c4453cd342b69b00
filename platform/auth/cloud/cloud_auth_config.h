#pragma once

#include <QString>
#include <QUrl>

namespace veltora::auth {

/// Where and as which project the cloud authentication backend works.
struct CloudAuthConfig
{
    /// Web API key of the cloud project (settings key `firebase/apiKey`).
    QString apiKey;
    /// Cloud project id (settings key `firebase/projectId`).
    QString projectId;
    /// Base of the Identity Toolkit REST service, without "/v1"
    /// (settings key `firebase/identityToolkitUrl`).
    QUrl identityToolkitUrl;
    /// Base of the secure-token service, without "/v1" (settings key `firebase/secureTokenUrl`).
    QUrl secureTokenUrl;
    /// Time limit of one whole HTTP exchange.
    int timeoutMs = 30000;

    static CloudAuthConfig fromSettings();
};

} // namespace veltora::auth
