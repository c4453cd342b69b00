#pragma once

namespace veltora::staff {

/// Registers this folder's module screens with the dashboard under their titles. The
/// application's entry calls it once at start; a new module adds its line here.
class StaffModules
{
public:
    static void registerScreens();
};

} // namespace veltora::staff
