#pragma once

#include "platform/firestore/value.h"

#include <QColor>
#include <QList>
#include <QString>

namespace veltora::members {

/// The leaderboard's filters, labels and search rule. Pure.
class RankingRules
{
public:
    struct Choice
    {
        QString value;
        QString label;
    };
    static inline const QString all = QStringLiteral("all");

    /// "Sınav Türü": `all` and the five exam keys, in order.
    static const QList<Choice> &examFilter();
    /// "Premium Paket": `all` and the texts "0" to "3", in order.
    static const QList<Choice> &packageFilter();

    /// The exam filter's label for the five keys, "Belirtilmemiş" for anything else.
    static QString examLabel(const firestore::Value &examType);

    /// The hover text and colour of a row's premium badge (tier above 0).
    struct Badge
    {
        QString label;
        QColor colour;
    };
    static Badge premiumBadge(qint64 tier);

    /// Whether a profile passes the search: `lowerSearch` (already lower-cased, not
    /// trimmed) is contained in the lower-cased `displayName` or `email`; empty passes.
    static bool matchesSearch(const firestore::Map &profile, const QString &lowerSearch);

    /// The first web address (http or https) in an error text, up to the next white
    /// space; empty when there is none.
    static QString indexAddress(const QString &errorText);

    /// "🥇", "🥈", "🥉" for places 1 to 3, else the number.
    static QString placeMark(int place);
    /// The highlight of places 1 to 3 (amber, blue-grey 300, brown 400); invalid after.
    static QColor placeColour(int place);

    /// The row's figures with their defaults: `xp` 0, `level` 1; a wrong type reads as
    /// the default.
    static qint64 xpOf(const firestore::Map &profile);
    static qint64 levelOf(const firestore::Map &profile);
};

} // namespace veltora::members
