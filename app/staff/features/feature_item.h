#pragma once

#include "platform/firestore/value.h"

#include <QColor>
#include <QString>

#include <optional>

namespace veltora::staff {

/// One feature as the switch screen shows it: its catalogue values overlaid with its
/// stored entry.
struct FeatureItem
{
    QString key;
    QString title;
    QString category;
    QString status;
    QString customNote;
    QString estimatedTime;
    bool allowAdSupport = true;
    qint64 supportCount = 0;

    static inline const QString kActive = QStringLiteral("active");
    static inline const QString kMaintenance = QStringLiteral("maintenance");
    static inline const QString kComingSoon = QStringLiteral("coming_soon");

    /// A stored field of another kind counts as absent.
    static FeatureItem fromMap(const QString &key, const QString &title, const QString &category,
                               const std::optional<firestore::Map> &stored,
                               const QString &defaultStatus);

    /// Green, amber or violet; an unknown status is drawn like `active`.
    static QColor statusColor(const QString &status);
    static QString badgeText(const QString &status);
};

} // namespace veltora::staff
