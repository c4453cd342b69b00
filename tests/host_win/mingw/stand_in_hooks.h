#pragma once

// Extra exports of the stand-in engine for the stand-in plug-ins of the Windows host's
// tests: they write into the same call log.

#include "host/win/engine_embedding.h"

#ifdef __cplusplus
extern "C" {
#endif

// Appends one line to the call log named by VELTORA_STANDIN_LOG (nothing when unset).
VELTORA_ENGINE_API void StandInLog(const char *line);

// The plug-in name the registrar was asked for.
VELTORA_ENGINE_API const char *StandInRegistrarName(VeltoraPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
