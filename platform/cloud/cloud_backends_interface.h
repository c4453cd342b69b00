#pragma once

#include "platform/auth/auth_backend.h"
#include "platform/core/cloud_backend_registry.h"
#include "platform/firestore/firestore_backend.h"

#include <QString>

namespace veltora::cloud {

/// The boundary between the program and the cloud backends' plug-in library
/// (data/veltora_cloud_backends.so). The plug-in carries the database over RPC and the
/// accounts over REST with everything they link (gRPC, protobuf, abseil), so that a start
/// on the embedded store maps none of it. Both sides are built from these headers in one
/// build; the version guards against a plug-in left over from another build.
struct CloudBackendsInterface
{
    /// Raised whenever the objects handed over change their shape.
    static constexpr int kVersion = 1;
    /// The plug-in's file name in the program's data folder.
    static inline const QString kFileName = QStringLiteral("veltora_cloud_backends.so");
    /// The exported entries: the version the plug-in was built with, and the factory.
    static constexpr const char *kVersionEntry = "veltora_cloud_backends_version";
    static constexpr const char *kCreateEntry = "veltora_cloud_backends_create";
};

} // namespace veltora::cloud

extern "C" {
/// Answers CloudBackendsInterface::kVersion of the plug-in's build.
typedef int (*VeltoraCloudBackendsVersion)();
/// Makes the backends for `options` into `backends`; answers true, or false with the
/// reason in `error` (fit to be shown, never a secret).
typedef bool (*VeltoraCloudBackendsCreate)(const veltora::core::ProjectOptions *options,
                                           veltora::core::CloudBackends *backends, QString *error);
}
