#pragma once

#include "platform/core/cloud_backend_registry.h"

namespace veltora::cloud {

/// The backends of a configured cloud project: the document database over gRPC with the
/// signed-in user's ID token, and the accounts through the Identity Toolkit. Besides the
/// project options it reads the settings `firebase/identityToolkitUrl`,
/// `firebase/secureTokenUrl`, `firestore/endpoint` and `firestore/databaseId`.
class CloudPlugin
{
public:
    /// Makes the backends; the database asks the accounts backend for its tokens.
    static core::CloudBackends createBackends(const core::ProjectOptions &options);
    /// Registers createBackends as the default app's cloud factory.
    static void registerBackends();
};

} // namespace veltora::cloud
