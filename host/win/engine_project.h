#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Describes the application code to the UI engine. Paths are relative to the program's
// folder; the engine library resolves them.
struct EngineProject
{
    // Builds the description of the application code in dataFolder: the engine's assets,
    // the ICU data file and the compiled application code.
    explicit EngineProject(const std::wstring &dataFolder);

    std::wstring assetFolder;
    std::wstring icuDataFile;
    std::wstring appLibrary;
    // Empty: the application code's default entry point.
    std::string entryName;
    // UTF-8 texts, without the program name.
    std::vector<std::string> entryArguments;
    std::array<int32_t, 4> engineOptions{};
    uint8_t engineFlag = 0;
};
