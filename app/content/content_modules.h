#pragma once

namespace veltora::content {

/// Registers this folder's module screens with the dashboard under their titles. The
/// application's entry calls it once at start; a new module adds its line here.
class ContentModules
{
public:
    static void registerScreens();
};

} // namespace veltora::content
