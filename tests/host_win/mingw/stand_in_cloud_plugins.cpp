// Stand-in registration entries of the cloud plug-ins: each writes to the stand-in engine's
// call log which registrar it was handed.

#include "host/win/plugin_entries.h"
#include "tests/host_win/mingw/stand_in_hooks.h"

#include <string>

namespace {

void record(const char *plugin, VeltoraPluginRegistrarRef registrar)
{
    StandInLog(
        (std::string("plugin-entry ") + plugin + " registrar=" + StandInRegistrarName(registrar))
            .c_str());
}

} // namespace

extern "C" {

void CloudFirestorePluginCApiRegisterWithRegistrar(VeltoraPluginRegistrarRef registrar)
{
    record("CloudFirestorePluginCApi", registrar);
}

void FirebaseAuthPluginCApiRegisterWithRegistrar(VeltoraPluginRegistrarRef registrar)
{
    record("FirebaseAuthPluginCApi", registrar);
}

void FirebaseCorePluginCApiRegisterWithRegistrar(VeltoraPluginRegistrarRef registrar)
{
    record("FirebaseCorePluginCApi", registrar);
}

void FirebaseStoragePluginCApiRegisterWithRegistrar(VeltoraPluginRegistrarRef registrar)
{
    record("FirebaseStoragePluginCApi", registrar);
}

} // extern "C"
