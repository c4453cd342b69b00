#pragma once

namespace veltora {

/// The names of the program's version block; they name the per-user folders.
inline constexpr const char kCompanyName[] = "Veltora";
inline constexpr const char kProductName[] = "veltora_admin";
inline constexpr const char kPanelVersion[] = "1.0.5";

} // namespace veltora
