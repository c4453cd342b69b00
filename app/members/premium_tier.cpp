#include "premium_tier.h"

#include "theme.h"

namespace veltora::members {

const QList<PremiumTier> &PremiumTier::all()
{
    static const QList<PremiumTier> tiers = {
        {0, QStringLiteral("YOK / STANDART"), Theme::grey()},
        {1, QStringLiteral("BRONZ (TIER 1)"), Theme::apricot()},
        {2, QStringLiteral("GÜMÜŞ (TIER 2)"), Theme::blueGrey()},
        {3, QStringLiteral("ALTIN (TIER 3)"), Theme::gold()},
        {4, QStringLiteral("EFSANEVİ (TIER 4)"), Theme::ultraviolet()},
    };
    return tiers;
}

QString PremiumTier::labelOf(int id)
{
    for (const PremiumTier &tier : all()) {
        if (tier.id == id)
            return tier.label;
    }
    return QStringLiteral("Bilinmiyor");
}

} // namespace veltora::members
