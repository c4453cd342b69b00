#pragma once

#include <QString>

namespace veltora::session {

/// The texts of a profile's `role`, compared exactly, with case.
class UserRole
{
public:
    static inline const QString user = QStringLiteral("user");
    static inline const QString teacher = QStringLiteral("ogretmen");
    static inline const QString author = QStringLiteral("yazar");
    static inline const QString admin = QStringLiteral("admin");
    static inline const QString headManager = QStringLiteral("yonetici");

    /// Only staff ("admin") and head managers ("yonetici") may use the panel.
    static bool mayUsePanel(const QString &role) { return role == admin || role == headManager; }
    static bool isHeadManager(const QString &role) { return role == headManager; }
};

} // namespace veltora::session
