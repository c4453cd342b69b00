/*
 * Registers each plug-in by asking the engine for a registrar under the plug-in's name and handing
 * that registrar to the plug-in's registration entry.
 */
#include "host/win/register_plugin_set.h"

#include "host/win/plugin_entries.h"

namespace {

struct PluginEntry
{
    // The name under which the engine hands out this plug-in's registrar.
    const char *name;
    void (*registerWithRegistrar)(VeltoraPluginRegistrarRef registrar);
};

} // namespace

void RegisterPluginSet(VeltoraEngineRef engine)
{
    // The order is part of the contract with the engine: keep it.
    static const PluginEntry plugins[] = {
        {"CloudFirestorePluginCApi", CloudFirestorePluginCApiRegisterWithRegistrar},
        {"FileSelectorPlugin", FileSelectorPluginRegisterWithRegistrar},
        {"FirebaseAuthPluginCApi", FirebaseAuthPluginCApiRegisterWithRegistrar},
        {"FirebaseCorePluginCApi", FirebaseCorePluginCApiRegisterWithRegistrar},
        {"FirebaseStoragePluginCApi", FirebaseStoragePluginCApiRegisterWithRegistrar},
        {"UrlLauncherPlugin", UrlLauncherPluginRegisterWithRegistrar},
    };
    // Each plug-in gets its own registrar. The engine is not checked here, so callers must pass
    // one that was created.
    for (const PluginEntry &plugin : plugins)
        plugin.registerWithRegistrar(VeltoraEngineGetRegistrarForPlugin(engine, plugin.name));
}
