#pragma once

#include <windows.h>

// Remembers whether the host's window class is registered. A single object, created on
// first use and never freed; used on the main thread only.
class WindowClassRegistry
{
public:
    static WindowClassRegistry &instance();

    static const wchar_t *className();

    bool isRegistered() const { return registered; }
    void markRegistered(bool value) { registered = value; }

private:
    WindowClassRegistry() = default;

    bool registered = false;
};
