#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace veltora::members {

/// One cosmetic a member can wear: a frame (stored by its key), an avatar or a title
/// (stored by its display name).
struct CosmeticEntry
{
    QString key;
    QString type; ///< "frame", "avatar" or "title", as the storefront's item types
    QString name;
    QColor colour; ///< frames only
    QString emoji; ///< avatars only
};

/// The fixed catalogue of frames, avatars and titles, in its order.
class CosmeticsCatalogue
{
public:
    static inline const QString noFrame = QStringLiteral("Çerçeve Yok");
    static inline const QString noTitle = QStringLiteral("Unvan Yok");

    static const QList<CosmeticEntry> &entries();
    /// The entries of one type, in catalogue order.
    static QList<CosmeticEntry> ofType(const QString &type);
};

} // namespace veltora::members
