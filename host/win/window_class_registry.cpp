#include "host/win/window_class_registry.h"

WindowClassRegistry &WindowClassRegistry::instance()
{
    // Deliberately leaked: the class may be unregistered while static objects are being
    // destroyed at exit.
    static WindowClassRegistry *registry = new WindowClassRegistry;
    return *registry;
}

const wchar_t *WindowClassRegistry::className()
{
    return L"VeltoraAdminWindow";
}
