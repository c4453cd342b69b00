#pragma once

#include "host/win/engine_embedding.h"

// Registers the program's plug-ins with the engine, in their fixed order.
void RegisterPluginSet(VeltoraEngineRef engine);
