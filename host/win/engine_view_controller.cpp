/*
 * Wraps the engine library's C handles. The constructor copies an EngineProject into the library's
 * property struct, creates the engine and hands it to a new view controller, which then owns it.
 * The other methods call the library only when the handle they need exists, so after a failed
 * construction their calls do nothing. The next-frame callback is kept in a member and reached
 * through a static trampoline that receives this object as user data.
 */
#include "host/win/engine_view_controller.h"

#include <cstdio>
#include <utility>

EngineViewController::EngineViewController(int width, int height, const EngineProject &project)
{
    // The pointers refer into project's strings and into this local vector, so they stay valid
    // only until the constructor returns.
    std::vector<const char *> arguments;
    arguments.reserve(project.entryArguments.size());
    for (const std::string &argument : project.entryArguments)
        arguments.push_back(argument.c_str());

    VeltoraEngineProperties properties{};
    properties.assetFolder = project.assetFolder.c_str();
    properties.icuDataFile = project.icuDataFile.c_str();
    properties.appLibrary = project.appLibrary.c_str();
    // An empty name becomes null, which selects the application code's default entry point.
    properties.entryName = project.entryName.empty() ? nullptr : project.entryName.c_str();
    properties.entryArgumentCount = static_cast<int>(arguments.size());
    properties.entryArguments = arguments.empty() ? nullptr : arguments.data();
    for (size_t i = 0; i < project.engineOptions.size(); ++i)
        properties.engineOptions[i] = project.engineOptions[i];
    properties.engineFlag = project.engineFlag;

    VeltoraEngineRef engine = VeltoraEngineCreate(&properties);
    // When the engine cannot be created, all three handles stay null and nothing is printed.
    if (!engine)
        return;
    controllerRef = VeltoraViewControllerCreate(width, height, engine);
    // The engine has no owner yet, so it is destroyed here; on success the view controller owns it
    // and destroys it along with itself.
    if (!controllerRef) {
        std::fputs("Failed to create view controller.\n", stderr);
        std::fflush(stderr);
        VeltoraEngineDestroy(engine);
        return;
    }
    // Both handles are read back from the controller, so engine() and view() are non-null only
    // after full success.
    engineRef = VeltoraViewControllerGetEngine(controllerRef);
    viewRef = VeltoraViewControllerGetView(controllerRef);
}

EngineViewController::~EngineViewController()
{
    if (controllerRef)
        VeltoraViewControllerDestroy(controllerRef);
}

HWND EngineViewController::viewWindow() const
{
    return viewRef ? VeltoraViewGetWindow(viewRef) : nullptr;
}

std::optional<LRESULT> EngineViewController::handleTopLevelMessage(HWND window, UINT message,
                                                                   WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    // Answers nullopt both when there is no controller and when the engine declines the message,
    // so the caller falls back to its own handling.
    if (controllerRef
        && VeltoraViewControllerHandleTopLevelMessage(controllerRef, window, message, wparam,
                                                      lparam, &result)) {
        return result;
    }
    return std::nullopt;
}

void EngineViewController::reloadSystemFonts()
{
    if (engineRef)
        VeltoraEngineReloadSystemFonts(engineRef);
}

void EngineViewController::setNextFrameCallback(std::function<void()> callback)
{
    if (!engineRef)
        return;
    // A later call replaces a callback that has not run yet.
    nextFrameCallback = std::move(callback);
    VeltoraEngineSetNextFrameCallback(engineRef, &EngineViewController::runNextFrameCallback, this);
}

void EngineViewController::forceRedraw()
{
    if (controllerRef)
        VeltoraViewControllerForceRedraw(controllerRef);
}

void EngineViewController::runNextFrameCallback(void *userData)
{
    auto *self = static_cast<EngineViewController *>(userData);
    // The callback is moved out and the member cleared before the call, so it runs once and may
    // register a new callback without that one being erased afterwards. The explicit nullptr is
    // needed because a moved-from std::function has an unspecified state.
    std::function<void()> callback = std::move(self->nextFrameCallback);
    self->nextFrameCallback = nullptr;
    if (callback)
        callback();
}
