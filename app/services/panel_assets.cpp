/*
 * Resolves asset keys to files under one folder, the program's data/assets unless setFolder stored
 * another; logoFile probes the logo, then its fallback, there.
 */
#include "app/services/panel_assets.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace veltora::services {

namespace {

QString &folderOverride()
{
    // A function-local static shared by folder() and setFolder(); empty means the program's
    // folder.
    static QString folder;
    return folder;
}

} // namespace

QString PanelAssets::folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets");
}

QString PanelAssets::path(const QString &key)
{
    return folder() + QLatin1Char('/') + key;
}

QString PanelAssets::logoFile()
{
    for (const QString &key : {kLogoKey, kFallbackLogoKey}) {
        const QString file = path(key);
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

void PanelAssets::setFolder(const QString &folder)
{
    folderOverride() = folder;
}

} // namespace veltora::services
