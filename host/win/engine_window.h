#pragma once

#include "host/win/engine_project.h"
#include "host/win/engine_view_controller.h"
#include "host/win/win32_window.h"

#include <memory>

// The top-level window that hosts the UI engine's view: once the native window exists it
// starts the engine, registers the plug-ins, makes the view its content and shows itself
// after the engine's first frame.
class EngineWindow : public Win32Window
{
public:
    explicit EngineWindow(const EngineProject &project);
    ~EngineWindow() override;

protected:
    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    EngineProject project;
    std::unique_ptr<EngineViewController> viewController;
};
