#pragma once

namespace veltora::members {

/// Registers this folder's module screens with the dashboard under their titles. The
/// application's entry calls it once at start; a new module adds its line here.
class MemberModules
{
public:
    static void registerScreens();
};

} // namespace veltora::members
