#pragma once

#include <windows.h>

#include <string>

// The host's top-level window: created hidden at a DPI-scaled position and size, with a
// title bar that follows the user's light or dark app theme, keeping one child window as
// its content. Used on the main thread only.
class Win32Window
{
public:
    struct Point
    {
        unsigned int x;
        unsigned int y;
    };

    struct Size
    {
        unsigned int width;
        unsigned int height;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Creates the window, hidden. Origin and size are in logical pixels and are scaled
    // by the DPI of the monitor nearest to the origin. Answers true when the window
    // exists and OnWindowCreated succeeded. A window held from before is destroyed first.
    bool OpenTopLevel(const std::wstring &title, const Point &origin, const Size &size);

    // Destroys the window if one is held; unregisters the window class once no window
    // object is left.
    void Teardown();

    RECT ClientRect();

    // Makes the child window the content: reparented, filling the client area, focused.
    void AttachContent(HWND child);

    void SetQuitWhenClosed(bool quit);

    // The smallest client area the user may size the window to, in logical pixels scaled
    // by the DPI of the window's monitor; {0, 0} sets no limit.
    void SetMinimumSize(const Size &size);

    // Shows the window. Answers whether it was visible before.
    bool Reveal();

    // Sets the title bar dark or light after the user's app theme.
    static void ApplySystemTheme(HWND window);

protected:
    virtual LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Called once the native window exists; answers whether creation succeeded.
    virtual bool OnWindowCreated();

    // Called when the window goes away.
    virtual void OnWindowDestroyed();

    bool quitWhenClosed = false;
    Size minimumSize{0, 0};
    HWND windowHandle = nullptr;
    HWND contentWindow = nullptr;

private:
    static LRESULT CALLBACK RouteWindowMessage(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam);

    // Number of live Win32Window objects in the process.
    static int LiveWindowCount;
};
