// Stand-in URL-launcher plug-in library: records the registrar it was handed.

#include "host/win/plugin_entries.h"
#include "tests/host_win/mingw/stand_in_hooks.h"

#include <string>

extern "C" void UrlLauncherPluginRegisterWithRegistrar(VeltoraPluginRegistrarRef registrar)
{
    StandInLog(
        (std::string("plugin-entry UrlLauncherPlugin registrar=") + StandInRegistrarName(registrar))
            .c_str());
}
