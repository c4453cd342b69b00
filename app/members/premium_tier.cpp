/*
 * Defines the five premium tiers with labels and fixed colours in a table built once on first
 * call. A tier's label is found by scanning the table for its number.
 */
#include "app/members/premium_tier.h"

namespace veltora::members {

const QList<PremiumTier> &PremiumTier::all()
{
    static const QList<PremiumTier> tiers = {
        {0, QStringLiteral("YOK / STANDART"), QColor(0x9E9E9E)},
        {1, QStringLiteral("BRONZ (TIER 1)"), QColor(0xFFAB40)},
        {2, QStringLiteral("GÜMÜŞ (TIER 2)"), QColor(0x607D8B)},
        {3, QStringLiteral("ALTIN (TIER 3)"), QColor(0xFFC107)},
        {4, QStringLiteral("EFSANEVİ (TIER 4)"), QColor(0x7C4DFF)},
    };
    return tiers;
}

QString PremiumTier::labelOf(int id)
{
    for (const PremiumTier &tier : all()) {
        if (tier.id == id)
            return tier.label;
    }
    // Fallback for any number not in the table.
    return QStringLiteral("Bilinmiyor");
}

} // namespace veltora::members
