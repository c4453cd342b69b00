/*
 * Runs the whole program on one thread: console setup, COM, the engine window, and then the
 * message loop until the window posts its quit message.
 */
#include "host/win/host_entry.h"

#include "host/win/engine_project.h"
#include "host/win/engine_window.h"
#include "host/win/process_utilities.h"

#include <windows.h>

#include <objbase.h>

#include <memory>

int RunHostProgram()
{
    // A program started from a console writes to that console; otherwise only a run under a
    // debugger gets a newly allocated one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        OpenDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project(L"data");
    project.entryArguments = CollectArguments();

    auto window = std::make_unique<EngineWindow>(project);
    // The size the panel's screens are laid out for.
    window->SetMinimumSize({1024, 640});
    // A false answer means the native window or the engine could not be created; on success the
    // window stays hidden until the engine's first frame.
    if (!window->OpenTopLevel(L"Veltora - Yönetici Paneli", {10, 10}, {1280, 720})) {
        window.reset();
        return EXIT_FAILURE;
    }
    // Set after opening, so that this window's WM_DESTROY ends the loop below through
    // PostQuitMessage.
    window->SetQuitWhenClosed(true);

    MSG message;
    // GetMessageW answers 0 for WM_QUIT and -1 on error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    window.reset();
    return EXIT_SUCCESS;
}
