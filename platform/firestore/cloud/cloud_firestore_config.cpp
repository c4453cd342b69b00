/*
 * Reads the cloud database settings and decides whether an endpoint is on this machine, which
 * selects plain text or TLS for its channel.
 */
#include "platform/firestore/cloud/cloud_firestore_config.h"

#include "platform/settings/settings.h"

#include <QHostAddress>
#include <QUrl>

namespace veltora::firestore {

CloudFirestoreConfig CloudFirestoreConfig::fromSettings()
{
    CloudFirestoreConfig config;
    // The project id has no fallback. The database id and endpoint keep the struct's defaults when
    // unset.
    config.projectId = settings::Settings::value(QStringLiteral("firebase/projectId"));
    config.databaseId = settings::Settings::value(QStringLiteral("firestore/databaseId"),
                                                  config.databaseId);
    config.endpoint = settings::Settings::value(QStringLiteral("firestore/endpoint"),
                                                config.endpoint);
    return config;
}

bool CloudFirestoreConfig::isLoopback(const QString &endpoint)
{
    // "host:port", "[v6]:port"; QUrl splits both.
    const QUrl url(QStringLiteral("grpc://") + endpoint);
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // A host name other than localhost does not parse as an address, so it counts as remote
    // without any lookup.
    return !address.isNull() && address.isLoopback();
}

} // namespace veltora::firestore
