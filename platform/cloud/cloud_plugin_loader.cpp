/*
 * Loads the cloud backends' plug-in library on demand and calls its factory. factory() checks that
 * the file exists, loads it, resolves both exported entries and compares the version before
 * caching the create function in a static. Each failure becomes an InitializationError through
 * refuse. createBackends then calls the plug-in and turns a false answer into an error naming the
 * project.
 */
#include "platform/cloud/cloud_plugin_loader.h"

#include "platform/cloud/cloud_backends_interface.h"

#include "platform/core/initialization_error.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace veltora::cloud {

namespace {

QString shownPath()
{
    return QDir::toNativeSeparators(CloudPluginLoader::pluginPath());
}

[[noreturn]] void refuse(const QString &reason)
{
    throw core::InitializationError(
        QStringLiteral("Bulut arka uçları eklentisi yüklenemedi: %1\n%2\n"
                       "Programı yeniden kurun ya da yerleşik veritabanıyla çalışmak için %3 "
                       "dosyasındaki firebase/ anahtarlarını kaldırın.")
            .arg(shownPath(), reason, QDir::toNativeSeparators(settings::Settings::filePath())));
}

/// The plug-in's factory; loads the library the first time.
VeltoraCloudBackendsCreate factory()
{
    // Cached only after every check passes, so a failed load is tried again on the next call.
    static VeltoraCloudBackendsCreate create = nullptr;
    if (create)
        return create;
    const QString path = CloudPluginLoader::pluginPath();
    if (!QFileInfo::exists(path))
        refuse(QStringLiteral("Dosya bulunamadı."));
    // Stays loaded for the rest of the process: the backends it makes live as long as
    // the default app.
    QLibrary library(path);
    // Leaving this scope does not unload the library; QLibrary unloads only through an explicit
    // unload().
    if (!library.load())
        refuse(QStringLiteral("Dosya bir eklenti olarak açılamadı: %1").arg(library.errorString()));
    const auto version = reinterpret_cast<VeltoraCloudBackendsVersion>(
        library.resolve(CloudBackendsInterface::kVersionEntry));
    const auto entry = reinterpret_cast<VeltoraCloudBackendsCreate>(
        library.resolve(CloudBackendsInterface::kCreateEntry));
    if (!version || !entry)
        refuse(QStringLiteral("Dosyada bulut arka uçlarının girişi yok."));
    // Checked before entry is ever called, because the shape of the objects it fills is tied to
    // kVersion.
    if (version() != CloudBackendsInterface::kVersion) {
        refuse(QStringLiteral("Eklenti programın başka bir sürümüne ait (arayüz %1, beklenen %2).")
                   .arg(version())
                   .arg(CloudBackendsInterface::kVersion));
    }
    create = entry;
    return create;
}

} // namespace

QString CloudPluginLoader::pluginPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/")
           + CloudBackendsInterface::kFileName;
}

core::CloudBackends CloudPluginLoader::createBackends(const core::ProjectOptions &options)
{
    VeltoraCloudBackendsCreate create = factory();
    core::CloudBackends backends;
    QString error;
    // The plug-in answers false with no text for null arguments, so an empty error gets a generic
    // reason.
    if (!create(&options, &backends, &error)) {
        throw core::InitializationError(
            QStringLiteral("Bulut projesi \"%1\" başlatılamadı: %2")
                .arg(options.projectId,
                     error.isEmpty() ? QStringLiteral("eklenti arka uçları kuramadı.") : error));
    }
    return backends;
}

void CloudPluginLoader::registerBackends()
{
    core::CloudBackendRegistry::registerFactory(core::CloudBackendRegistry::kDefaultName,
                                                &CloudPluginLoader::createBackends);
}

} // namespace veltora::cloud
