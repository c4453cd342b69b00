#pragma once

namespace veltora::questions {

/// Registers this folder's module screens with the dashboard under their titles. The
/// application's entry calls it once at start; a new module adds its line here.
class QuestionModules
{
public:
    static void registerScreens();
};

} // namespace veltora::questions
