/*
 * Manages one native top-level window per Win32Window object. OpenTopLevel registers the shared
 * window class on first use and creates the window with this object as the creation parameter.
 * RouteWindowMessage binds the handle to the object at WM_NCCREATE and forwards later messages to
 * the virtual HandleWindowMessage. Teardown runs the OnWindowDestroyed hook, destroys the handle
 * and unregisters the class once LiveWindowCount reaches zero. Logical sizes are scaled by the
 * monitor DPI divided by 96, and the content child follows the client area on every resize.
 */
#include "host/win/win32_window.h"

#include "host/win/engine_embedding.h"
#include "host/win/resource_ids.h"
#include "host/win/window_class_registry.h"

#include <dwmapi.h>

namespace {

// The attribute that switches a window's title bar to the dark colours; older SDK
// headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;

// The registry value that holds the user's app theme: 0 for dark, non-zero for light.
constexpr wchar_t kThemeKey[]
    = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

using EnableNonClientDpiScalingFunction = BOOL(WINAPI *)(HWND);

// Lets Windows scale the title bar and frame with the monitor's DPI where the system
// offers it.
void enableFrameScaling(HWND window)
{
    // The function is looked up at run time because not every Windows version has it; FreeLibrary
    // only drops the reference that LoadLibraryW added.
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
        reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable)
        enable(window);
    FreeLibrary(user32);
}

void fillClientArea(HWND parent, HWND child)
{
    // Gives the child the parent's whole client area and repaints it.
    RECT client;
    GetClientRect(parent, &client);
    MoveWindow(child, client.left, client.top, client.right - client.left,
               client.bottom - client.top, TRUE);
}

} // namespace

int Win32Window::LiveWindowCount = 0;

Win32Window::Win32Window()
{
    // Counts objects, not native windows, so the class stays registered while any object is alive.
    ++LiveWindowCount;
}

Win32Window::~Win32Window()
{
    // Decremented before Teardown so that the last object's Teardown sees 0 and unregisters the
    // class. Called from the destructor, Teardown reaches this class's OnWindowDestroyed, not a
    // subclass's override.
    --LiveWindowCount;
    Teardown();
}

bool Win32Window::OpenTopLevel(const std::wstring &title, const Point &origin, const Size &size)
{
    // This also calls OnWindowDestroyed when no window exists yet, so overrides must cope with
    // having nothing to release. While this object lives the count is at least 1, so the class is
    // kept.
    Teardown();

    WindowClassRegistry &registry = WindowClassRegistry::instance();
    if (!registry.isRegistered()) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        // Every window of the class starts at RouteWindowMessage, which finds the owning object.
        windowClass.lpfnWndProc = RouteWindowMessage;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(VELTORA_APP_ICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = WindowClassRegistry::className();
        RegisterClassW(&windowClass);
        registry.markRegistered(true);
    }

    // The monitor nearest the logical origin sets the scale. For example, 144 DPI gives 1.5, so an
    // origin of 10, 10 becomes 15, 15 and a size of 1280 by 720 becomes 1920 by 1080.
    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = VeltoraGetDpiForMonitor(monitor) / 96.0;

    // Passing this as the creation parameter lets WM_NCCREATE bind the handle to the object.
    // Without WS_VISIBLE the window starts hidden.
    HWND window = CreateWindowExW(0, WindowClassRegistry::className(), title.c_str(),
                                  WS_OVERLAPPEDWINDOW, static_cast<int>(origin.x * scale),
                                  static_cast<int>(origin.y * scale),
                                  static_cast<int>(size.width * scale),
                                  static_cast<int>(size.height * scale), nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
    // On failure no hook runs and windowHandle stays null.
    if (!window)
        return false;

    ApplySystemTheme(window);
    // The hook's answer becomes OpenTopLevel's answer; when the hook fails, the window stays until
    // Teardown or the destructor.
    return OnWindowCreated();
}

void Win32Window::Teardown()
{
    OnWindowDestroyed();
    // DestroyWindow sends WM_DESTROY, whose handler clears windowHandle and runs Teardown once
    // more; that nested pass finds no handle to destroy.
    if (windowHandle) {
        DestroyWindow(windowHandle);
        windowHandle = nullptr;
    }
    // Only the last object unregisters the class and resets the registry, so a later OpenTopLevel
    // registers it again.
    if (LiveWindowCount == 0) {
        UnregisterClassW(WindowClassRegistry::className(), nullptr);
        WindowClassRegistry::instance().markRegistered(false);
    }
}

RECT Win32Window::ClientRect()
{
    RECT rect{};
    GetClientRect(windowHandle, &rect);
    return rect;
}

void Win32Window::AttachContent(HWND child)
{
    // Kept so that WM_SIZE and WM_ACTIVATE keep the child filling the client area and focused.
    contentWindow = child;
    SetParent(child, windowHandle);
    fillClientArea(windowHandle, child);
    SetFocus(child);
}

void Win32Window::SetQuitWhenClosed(bool quit)
{
    quitWhenClosed = quit;
}

void Win32Window::SetMinimumSize(const Size &size)
{
    minimumSize = size;
}

bool Win32Window::Reveal()
{
    // ShowWindow answers non-zero when the window was already visible.
    return ShowWindow(windowHandle, SW_SHOWNORMAL);
}

void Win32Window::ApplySystemTheme(HWND window)
{
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    // When the value cannot be read, the title bar is left as Windows draws it.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue,
                                        RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (status != ERROR_SUCCESS)
        return;
    // A value of 0 means the user chose the dark theme for apps, so the title bar is made dark.
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

LRESULT Win32Window::HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first because the window is already being destroyed, so Teardown must not call
        // DestroyWindow on it.
        windowHandle = nullptr;
        Teardown();
        // Only a window set to quit when closed ends the thread's message loop.
        if (quitWhenClosed)
            PostQuitMessage(0);
        return 0;
    case WM_DPICHANGED: {
        // lparam points to the rectangle that Windows suggests for the new DPI, and the window
        // adopts it.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Only {0, 0} means no limit; a single zero side still sets a limit, with that side at 0
        // plus the frame.
        if (minimumSize.width == 0 && minimumSize.height == 0)
            return DefWindowProcW(window, message, wparam, lparam);
        const double scale = VeltoraGetDpiForMonitor(
                                 MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST))
                             / 96.0;
        // The minimum client area in physical pixels, e.g. 1024 by 640 at 120 DPI (scale 1.25)
        // gives 1280 by 800. AdjustWindowRectEx then adds the title bar and borders for the
        // window's styles, because ptMinTrackSize bounds the whole window.
        RECT frame{0, 0, static_cast<LONG>(minimumSize.width * scale),
                   static_cast<LONG>(minimumSize.height * scale)};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
        auto *limits = reinterpret_cast<MINMAXINFO *>(lparam);
        limits->ptMinTrackSize.x = frame.right - frame.left;
        limits->ptMinTrackSize.y = frame.bottom - frame.top;
        return 0;
    }
    // Handled without DefWindowProcW; the content child is resized to the new client area.
    case WM_SIZE:
        if (contentWindow)
            fillClientArea(window, contentWindow);
        return 0;
    // Each activation gives keyboard focus back to the content.
    case WM_ACTIVATE:
        if (contentWindow)
            SetFocus(contentWindow);
        return 0;
    // Reapplies the theme when the user's colour settings change.
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplySystemTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

bool Win32Window::OnWindowCreated()
{
    return true;
}

void Win32Window::OnWindowDestroyed() {}

LRESULT CALLBACK Win32Window::RouteWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam)
{
    // WM_NCCREATE is the first message that carries the creation parameter; messages before it
    // find no stored pointer and get default handling.
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // Non-client DPI scaling is enabled here, while the window is still being created.
        enableFrameScaling(window);
        // Setting the handle here, before CreateWindowExW returns, lets HandleWindowMessage use it
        // for the messages sent during creation.
        self->windowHandle = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self)
        return self->HandleWindowMessage(window, message, wparam, lparam);
    return DefWindowProcW(window, message, wparam, lparam);
}
