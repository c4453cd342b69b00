// Stand-in file-selector plug-in library: records the registrar it was handed.

#include "host/win/plugin_entries.h"
#include "tests/host_win/mingw/stand_in_hooks.h"

#include <string>

extern "C" void FileSelectorPluginRegisterWithRegistrar(VeltoraPluginRegistrarRef registrar)
{
    StandInLog((std::string("plugin-entry FileSelectorPlugin registrar=")
                + StandInRegistrarName(registrar))
                   .c_str());
}
