#pragma once

// Registration entries of the plug-ins that the program registers with the engine.

#include "host/win/engine_embedding.h"

#ifdef VELTORA_FILE_SELECTOR_BUILDING
#define VELTORA_FILE_SELECTOR_API __declspec(dllexport)
#else
#define VELTORA_FILE_SELECTOR_API __declspec(dllimport)
#endif

#ifdef VELTORA_URL_LAUNCHER_BUILDING
#define VELTORA_URL_LAUNCHER_API __declspec(dllexport)
#else
#define VELTORA_URL_LAUNCHER_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The cloud plug-ins are linked into the program, which exports their entries.
__declspec(dllexport) void CloudFirestorePluginCApiRegisterWithRegistrar(
    VeltoraPluginRegistrarRef registrar);
__declspec(dllexport) void FirebaseAuthPluginCApiRegisterWithRegistrar(
    VeltoraPluginRegistrarRef registrar);
__declspec(dllexport) void FirebaseCorePluginCApiRegisterWithRegistrar(
    VeltoraPluginRegistrarRef registrar);
__declspec(dllexport) void FirebaseStoragePluginCApiRegisterWithRegistrar(
    VeltoraPluginRegistrarRef registrar);

// The file-selector and URL-launcher plug-ins are libraries of their own.
VELTORA_FILE_SELECTOR_API void FileSelectorPluginRegisterWithRegistrar(
    VeltoraPluginRegistrarRef registrar);
VELTORA_URL_LAUNCHER_API void UrlLauncherPluginRegisterWithRegistrar(
    VeltoraPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
