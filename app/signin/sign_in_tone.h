#pragma once

#include <QString>

namespace veltora::signin {

/// The colour of a sign-in message: errors red, warnings orange, success green, progress
/// light blue.
enum class SignInTone { Red, Orange, Green, LightBlue };

/// What every road answers an account that is no staff account of the panel.
inline const QString kNotAllowedMessage = QStringLiteral("Bu panele erişim yetkiniz yok.");

} // namespace veltora::signin
