/*
 * Connects Win32Window's hooks to the engine. OnWindowCreated builds the view controller at the
 * client size, registers the plug-ins, attaches the view and delays showing the window until the
 * first frame. Each message is offered to the engine before the base handling sees it.
 */
#include "host/win/engine_window.h"

#include "host/win/register_plugin_set.h"

EngineWindow::EngineWindow(const EngineProject &project)
    : project(project)
{}

EngineWindow::~EngineWindow()
{
    // Releasing the controller first shuts the engine down before the base destructor destroys the
    // native window.
    viewController.reset();
}

bool EngineWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;

    // The client rectangle is in physical pixels, already scaled by OpenTopLevel.
    const RECT frame = ClientRect();
    viewController = std::make_unique<EngineViewController>(frame.right - frame.left,
                                                            frame.bottom - frame.top, project);
    // A false answer makes OpenTopLevel fail; the controller stays allocated, but its calls do
    // nothing.
    if (!viewController->engine() || !viewController->view())
        return false;

    RegisterPluginSet(viewController->engine());
    AttachContent(viewController->viewWindow());
    // The window was created hidden; Reveal shows it only once the engine has drawn a frame.
    viewController->setNextFrameCallback([this] { Reveal(); });
    // The first frame may already be drawn; a pending frame makes sure the callback runs.
    viewController->forceRedraw();
    return true;
}

void EngineWindow::OnWindowDestroyed()
{
    if (viewController)
        viewController.reset();
    Win32Window::OnWindowDestroyed();
}

LRESULT EngineWindow::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (viewController) {
        if (std::optional<LRESULT> result = viewController->handleTopLevelMessage(window, message,
                                                                                  wparam, lparam)) {
            return *result;
        }
    }

    // A font change reaches reloadSystemFonts only when the engine did not already handle the
    // message, and it then still passes to the base handling.
    if (message == WM_FONTCHANGE && viewController)
        viewController->reloadSystemFonts();

    return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
}
