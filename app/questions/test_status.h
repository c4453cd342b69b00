#pragma once

#include <QString>

namespace veltora::questions {

/// The stored `status` texts of a test and their card labels.
class TestStatus
{
public:
    static inline const QString pendingApproval = QStringLiteral("pending_approval");
    static inline const QString approved = QStringLiteral("approved");
    static inline const QString rejected = QStringLiteral("rejected");

    /// "Onay Bekliyor", "Yayında (Onaylandı)" or "Revize İstendi"; a text that is no
    /// status reads as waiting.
    static QString cardLabel(const QString &status);
};

} // namespace veltora::questions
