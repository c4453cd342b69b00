#pragma once

// The C interface of the UI engine's Windows embedding library (veltora_engine.dll).
// The host program reaches the engine only through these operations.

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#ifdef VELTORA_ENGINE_BUILDING
#define VELTORA_ENGINE_API __declspec(dllexport)
#else
#define VELTORA_ENGINE_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VeltoraEngineState *VeltoraEngineRef;
typedef struct VeltoraViewControllerState *VeltoraViewControllerRef;
typedef struct VeltoraViewState *VeltoraViewRef;
typedef struct VeltoraPluginRegistrarState *VeltoraPluginRegistrarRef;

typedef void (*VeltoraFrameCallback)(void *userData);

// Everything the engine needs to run the application code. Paths may be relative to the
// program's folder; the engine resolves them.
typedef struct
{
    const wchar_t *assetFolder;
    const wchar_t *icuDataFile;
    const wchar_t *appLibrary;
    // Null or empty: the application code's default entry point.
    const char *entryName;
    int entryArgumentCount;
    // UTF-8 texts, entryArgumentCount of them.
    const char **entryArguments;
    int32_t engineOptions[4];
    uint8_t engineFlag;
} VeltoraEngineProperties;

// Creates an engine, or answers null. The engine is not running until a view controller
// takes it.
VELTORA_ENGINE_API VeltoraEngineRef VeltoraEngineCreate(const VeltoraEngineProperties *properties);

// Destroys an engine that no view controller has taken.
VELTORA_ENGINE_API void VeltoraEngineDestroy(VeltoraEngineRef engine);

VELTORA_ENGINE_API void VeltoraEngineReloadSystemFonts(VeltoraEngineRef engine);

// The callback runs once, on the thread that created the engine, after the next frame
// has been drawn.
VELTORA_ENGINE_API void VeltoraEngineSetNextFrameCallback(VeltoraEngineRef engine,
                                                          VeltoraFrameCallback callback,
                                                          void *userData);

VELTORA_ENGINE_API VeltoraPluginRegistrarRef
VeltoraEngineGetRegistrarForPlugin(VeltoraEngineRef engine, const char *pluginName);

// Starts the engine and makes its view of the given size. On success the controller owns
// the engine; on failure it answers null and the engine stays with the caller.
VELTORA_ENGINE_API VeltoraViewControllerRef VeltoraViewControllerCreate(int width, int height,
                                                                        VeltoraEngineRef engine);

// Shuts the view and the engine down.
VELTORA_ENGINE_API void VeltoraViewControllerDestroy(VeltoraViewControllerRef controller);

VELTORA_ENGINE_API VeltoraEngineRef
VeltoraViewControllerGetEngine(VeltoraViewControllerRef controller);
VELTORA_ENGINE_API VeltoraViewRef VeltoraViewControllerGetView(VeltoraViewControllerRef controller);

// Makes a frame pending even when nothing in the view changed.
VELTORA_ENGINE_API void VeltoraViewControllerForceRedraw(VeltoraViewControllerRef controller);

// Offers a message of the top-level window to the engine. Answers true when the engine
// handled it; then *result holds the message result.
VELTORA_ENGINE_API bool VeltoraViewControllerHandleTopLevelMessage(
    VeltoraViewControllerRef controller, HWND window, UINT message, WPARAM wparam, LPARAM lparam,
    LRESULT *result);

VELTORA_ENGINE_API HWND VeltoraViewGetWindow(VeltoraViewRef view);

// Dots per inch of the monitor (96 = 100 %).
VELTORA_ENGINE_API UINT VeltoraGetDpiForMonitor(HMONITOR monitor);

// Makes the engine's own output follow re-opened standard streams.
VELTORA_ENGINE_API void VeltoraResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif
