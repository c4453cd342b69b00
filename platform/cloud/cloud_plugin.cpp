/*
 * Assembles the cloud backends for one project. Settings give the base configuration, and the
 * project options override the API key and project id. The three backends are then moved into one
 * CloudBackends value.
 */
#include "platform/cloud/cloud_plugin.h"

#include "platform/auth/cloud/cloud_account_admin.h"
#include "platform/auth/cloud/cloud_auth_backend.h"
#include "platform/firestore/cloud/cloud_firestore_backend.h"

namespace veltora::cloud {

core::CloudBackends CloudPlugin::createBackends(const core::ProjectOptions &options)
{
    auth::CloudAuthConfig authConfig = auth::CloudAuthConfig::fromSettings();
    authConfig.apiKey = options.apiKey;
    authConfig.projectId = options.projectId;
    // Made first, because the database's token source is taken from this object's pointer before
    // the object is moved into backends.
    auto accounts = std::make_unique<auth::CloudAuthBackend>(authConfig);

    firestore::CloudFirestoreConfig databaseConfig = firestore::CloudFirestoreConfig::fromSettings();
    databaseConfig.projectId = options.projectId;
    auto database
        = std::make_unique<firestore::CloudFirestoreBackend>(databaseConfig,
                                                             auth::CloudAuthBackend::idTokenSource(
                                                                 accounts.get()));

    // Privileged account operations run with the service account's rights.
    auto accountAdmin
        = std::make_unique<auth::CloudAccountAdmin>(authConfig,
                                                    auth::CloudAccountAdmin::serviceAccountTokens());

    core::CloudBackends backends;
    backends.firestore = std::move(database);
    backends.auth = std::move(accounts);
    backends.accountAdmin = std::move(accountAdmin);
    return backends;
}

// Registers under the default name; CloudPluginLoader::registerBackends registers its own factory
// under the same name.
void CloudPlugin::registerBackends()
{
    core::CloudBackendRegistry::registerFactory(core::CloudBackendRegistry::kDefaultName,
                                                &CloudPlugin::createBackends);
}

} // namespace veltora::cloud
