/*
 * Holds the fixed table of premium tiers with their labels and theme colours, built once on first
 * use. A label is looked up by tier number with a linear scan.
 */
#include "app/members/members/premium_tier.h"

#include "app/ui/theme.h"

namespace veltora::members {

const QList<PremiumTier> &PremiumTier::all()
{
    static const QList<PremiumTier> tiers = {
        {0, QStringLiteral("YOK / STANDART"), ui::Theme::grey()},
        {1, QStringLiteral("BRONZ (TIER 1)"), ui::Theme::apricot()},
        {2, QStringLiteral("GÜMÜŞ (TIER 2)"), ui::Theme::blueGrey()},
        {3, QStringLiteral("ALTIN (TIER 3)"), ui::Theme::gold()},
        {4, QStringLiteral("EFSANEVİ (TIER 4)"), ui::Theme::ultraviolet()},
    };
    return tiers;
}

QString PremiumTier::labelOf(int id)
{
    for (const PremiumTier &tier : all()) {
        if (tier.id == id)
            return tier.label;
    }
    // Any number outside 0 to 4, negatives included, falls through to this label.
    return QStringLiteral("Bilinmiyor");
}

} // namespace veltora::members
