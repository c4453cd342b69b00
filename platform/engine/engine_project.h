#pragma once

#include <QByteArrayList>
#include <QString>

#include <array>
#include <cstdint>

namespace veltora::engine {

/// Describes the application code to the engine. Paths may be relative; the engine
/// resolves them against the program's folder.
struct EngineProject
{
    QString assetFolder;
    QString icuDataFile;
    QString appLibrary;
    /// The application library's entry symbol; empty means the default entry.
    QByteArray entryName;
    /// UTF-8 entry arguments, without the program name.
    QByteArrayList entryArguments;
    std::array<std::int32_t, 4> engineOptions{};
    std::uint8_t engineFlag = 0;

    /// The project of a data folder: `<folder>/assets`, `<folder>/icudtl.dat` and
    /// `<folder>/app.so`, default entry, no arguments.
    static EngineProject fromDataFolder(const QString &folder);
};

} // namespace veltora::engine
