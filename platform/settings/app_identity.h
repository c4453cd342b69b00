#pragma once

#include "panel_version.h"

namespace veltora::settings {

/// The names of the program's version block; they name the per-user folders.
inline constexpr const char kCompanyName[] = "Veltora";
inline constexpr const char kProductName[] = "veltora_admin";
/// The version the build was made as ("1.0.5"): the update check compares it with the
/// published one.
inline constexpr const char kPanelVersion[] = VELTORA_PANEL_VERSION;
/// The version with the build number ("1.0.5+5").
inline constexpr const char kPanelFullVersion[] = VELTORA_FULL_VERSION;

} // namespace veltora::settings
