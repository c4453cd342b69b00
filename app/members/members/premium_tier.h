#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace veltora::members {

/// One entry of the member's `premiumTier` as member management names it. The
/// leaderboard names the same integers differently (its package filter).
struct PremiumTier
{
    int id = 0;
    QString label;
    QColor colour;

    /// The five tiers 0 to 4, in order.
    static const QList<PremiumTier> &all();
    /// The tier's label; "Bilinmiyor" for a number without an entry.
    static QString labelOf(int id);
};

} // namespace veltora::members
