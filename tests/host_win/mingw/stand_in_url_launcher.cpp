// Stand-in URL-launcher plug-in library: records the registrar it was handed.

#include "plugin_entries.h"
#include "stand_in_hooks.h"

#include <string>

extern "C" void UrlLauncherPluginRegisterWithRegistrar(VeltoraPluginRegistrarRef registrar)
{
    StandInLog(
        (std::string("plugin-entry UrlLauncherPlugin registrar=") + StandInRegistrarName(registrar))
            .c_str());
}
