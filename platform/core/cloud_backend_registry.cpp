/*
 * Keeps one process-wide map from names to cloud backend factories. Registering an empty factory
 * removes the name, and asking for an unknown name answers an empty factory, which the default app
 * reports as having no cloud backends.
 */
#include "platform/core/cloud_backend_registry.h"

#include "platform/auth/auth_backend.h"
#include "platform/firestore/firestore_backend.h"

#include <QMap>

namespace veltora::core {

namespace {
// The map is a function-local static, so it is built on first use by whichever registration or
// lookup comes first.
QMap<QString, CloudBackendFactory> &factories()
{
    static QMap<QString, CloudBackendFactory> map;
    return map;
}
} // namespace

void CloudBackendRegistry::registerFactory(const QString &name, CloudBackendFactory factory)
{
    if (factory)
        factories().insert(name, std::move(factory));
    else
        factories().remove(name);
}

CloudBackendFactory CloudBackendRegistry::factory(const QString &name)
{
    return factories().value(name);
}

QStringList CloudBackendRegistry::names()
{
    return factories().keys();
}

} // namespace veltora::core
