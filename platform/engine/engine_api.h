#pragma once

/* The boundary between the engine and the application library (data/app.so).
 * Plain C so that the two sides agree on it without sharing C++ objects; the view
 * handed to the entry is a QWidget of the process's one Qt instance. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The entry the engine calls when the project names none. */
#define VELTORA_APP_DEFAULT_ENTRY "veltora_app_main"

typedef struct VeltoraEngineApi
{
    uint32_t structSize; /* sizeof(VeltoraEngineApi) of the engine that filled it */
    void *engine;        /* opaque engine handle for the calls below */
    void *view;          /* the QWidget that the application builds its root view into */
    /* The service object bound under a plug-in name (a QObject), or NULL. */
    void *(*service)(void *engine, const char *pluginName);
} VeltoraEngineApi;

/* The application's entry: builds the root view into api->view and answers 0, or
 * answers non-zero when it cannot run at all. argv holds the entry arguments in
 * UTF-8, without the program name; argv[argc] is NULL. */
typedef int (*VeltoraAppEntry)(const VeltoraEngineApi *api, int argc, const char *const *argv);

#ifdef __cplusplus
}
#endif
