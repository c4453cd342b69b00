/*
 * Derives the three engine paths by appending fixed names to the data folder.
 */
#include "host/win/engine_project.h"

EngineProject::EngineProject(const std::wstring &dataFolder)
    : assetFolder(dataFolder + L"\\assets")
    , icuDataFile(dataFolder + L"\\icudtl.dat")
    , appLibrary(dataFolder + L"\\app.so")
{}
