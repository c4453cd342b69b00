// The exported entries of the cloud backends' plug-in library.

#include "platform/cloud/cloud_backends_interface.h"
#include "platform/cloud/cloud_plugin.h"

#include "platform/core/initialization_error.h"

#include <exception>

extern "C" Q_DECL_EXPORT int veltora_cloud_backends_version()
{
    return veltora::cloud::CloudBackendsInterface::kVersion;
}

extern "C" Q_DECL_EXPORT bool veltora_cloud_backends_create(
    const veltora::core::ProjectOptions *options, veltora::core::CloudBackends *backends,
    QString *error)
{
    if (!options || !backends)
        return false;
    // Nothing is thrown across the library's edge: the program has its own copies of the
    // error types.
    try {
        *backends = veltora::cloud::CloudPlugin::createBackends(*options);
        return true;
    } catch (const veltora::core::InitializationError &e) {
        if (error)
            *error = e.message();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return false;
}
