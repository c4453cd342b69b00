#pragma once

#include "platform/core/cloud_backend_registry.h"

#include <QString>

namespace veltora::cloud {

/// The program's side of the cloud backends' plug-in: loads the library from the data
/// folder beside the program the first time the default app asks for cloud backends, and
/// never on the embedded store.
class CloudPluginLoader
{
public:
    /// Where the plug-in is looked for: `data/veltora_cloud_backends.so` beside the program.
    static QString pluginPath();
    /// Loads the plug-in (once) and makes the backends with it. Raises InitializationError
    /// naming the plug-in's file when it is missing, cannot be loaded, is of another build,
    /// or cannot make the backends.
    static core::CloudBackends createBackends(const core::ProjectOptions &options);
    /// Registers createBackends as the default app's cloud factory; loads nothing yet.
    static void registerBackends();
};

} // namespace veltora::cloud
