/*
 * Joins a data folder with fixed asset, ICU data and library names; a relative folder gives
 * relative paths.
 */
#include "platform/engine/engine_project.h"

namespace veltora::engine {

EngineProject EngineProject::fromDataFolder(const QString &folder)
{
    EngineProject project;
    project.assetFolder = folder + QStringLiteral("/assets");
    project.icuDataFile = folder + QStringLiteral("/icudtl.dat");
    project.appLibrary = folder + QStringLiteral("/app.so");
    return project;
}

} // namespace veltora::engine
