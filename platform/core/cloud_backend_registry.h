#pragma once

#include "platform/core/project_options.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace veltora::auth {
class AccountAdmin;
class AuthBackend;
} // namespace veltora::auth
namespace veltora::firestore {
class FirestoreBackend;
}

namespace veltora::core {

/// The backends of a configured cloud project.
struct CloudBackends
{
    std::unique_ptr<firestore::FirestoreBackend> firestore;
    std::unique_ptr<auth::AuthBackend> auth;
    /// Privileged account operations; may be null when the project has no service account.
    std::unique_ptr<auth::AccountAdmin> accountAdmin;
};

/// Makes the cloud backends for the project's options; raises InitializationError
/// (or any std::exception) when it cannot.
using CloudBackendFactory = std::function<CloudBackends(const ProjectOptions &options)>;

/// Factories of cloud backends, registered by name before the default app starts.
class CloudBackendRegistry
{
public:
    /// The name the default app asks for.
    static inline const QString kDefaultName = QStringLiteral("cloud");

    /// Registers (or replaces) a factory; an empty factory removes the name.
    static void registerFactory(const QString &name, CloudBackendFactory factory);
    static CloudBackendFactory factory(const QString &name);
    static QStringList names();
};

} // namespace veltora::core
