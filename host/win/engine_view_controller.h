#pragma once

#include "host/win/engine_embedding.h"
#include "host/win/engine_project.h"

#include <functional>
#include <optional>

// Owns the engine together with its view: creates the engine from a project and starts it
// with a view of the given size; destroying the controller shuts both down.
class EngineViewController
{
public:
    // On failure engine() or view() is null.
    EngineViewController(int width, int height, const EngineProject &project);
    ~EngineViewController();

    EngineViewController(const EngineViewController &) = delete;
    EngineViewController &operator=(const EngineViewController &) = delete;

    VeltoraEngineRef engine() const { return engineRef; }
    VeltoraViewRef view() const { return viewRef; }
    HWND viewWindow() const;

    // Offers a message of the top-level window to the engine; answers its result when
    // the engine handled it.
    std::optional<LRESULT> handleTopLevelMessage(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam);

    void reloadSystemFonts();

    // Runs the callback once, after the engine's next frame.
    void setNextFrameCallback(std::function<void()> callback);

    void forceRedraw();

private:
    static void runNextFrameCallback(void *userData);

    VeltoraViewControllerRef controllerRef = nullptr;
    VeltoraEngineRef engineRef = nullptr;
    VeltoraViewRef viewRef = nullptr;
    std::function<void()> nextFrameCallback;
};
