#pragma once

#include <QString>

namespace veltora::services {

/// The files the build ships in the engine's asset folder beside the program
/// (`data/assets`), read by key as the engine reads them (`assets/...`).
class PanelAssets
{
public:
    static inline const QString kLogoKey = QStringLiteral("assets/veltora_admin-logo.png");
    static inline const QString kFallbackLogoKey = QStringLiteral("assets/logo.png");

    /// `<program folder>/data/assets`, or the folder set for tests.
    static QString folder();
    /// The file of an asset key inside the folder.
    static QString path(const QString &key);
    /// The panel's logo: the first existing of the logo and its fallback; empty when
    /// neither exists. The sidebar and the mails' inline logo read this file.
    static QString logoFile();

    /// Reads assets from `folder` instead; an empty text goes back to the program's.
    /// For tests.
    static void setFolder(const QString &folder);
};

} // namespace veltora::services
