/*
 * Static tables and pure helpers behind the leaderboard: the choices for the two filter dropdowns,
 * a row's labels and colours, the search test and the defaults for a profile's figures. The filter
 * lists are built once as function-local statics and returned by reference, so every caller shares
 * one list. The profile readers take a raw Firestore map and fall back to a default whenever a
 * field is missing or has the wrong type.
 */
#include "app/members/ranking/ranking_rules.h"

#include "app/ui/missing_index_view.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QRegularExpression>

namespace veltora::members {

using firestore::Map;
using firestore::Value;

const QList<RankingRules::Choice> &RankingRules::examFilter()
{
    // Built once on the first call; the values are the examType strings that profiles store and
    // that the query compares against.
    static const QList<Choice> choices = {
        {all, QStringLiteral("Tüm Sınavlar")},
        {QStringLiteral("kpss_lisans"), QStringLiteral("KPSS Lisans")},
        {QStringLiteral("kpss_onlisans"), QStringLiteral("KPSS Önlisans")},
        {QStringLiteral("kpss_ortaogretim"), QStringLiteral("KPSS Ortaöğretim")},
        {QStringLiteral("yks_tyt"), QStringLiteral("YKS TYT")},
        {QStringLiteral("yks_tyt_ayt"), QStringLiteral("YKS TYT-AYT")},
    };
    return choices;
}

const QList<RankingRules::Choice> &RankingRules::packageFilter()
{
    // The values are tier numbers written as text; the store turns them into numbers with
    // toLongLong, so "2" filters on premiumTier == 2, the same tiers premiumBadge draws.
    static const QList<Choice> choices = {
        {all, QStringLiteral("Tüm Paketler")},
        {QStringLiteral("0"), QStringLiteral("Normal Üye")},
        {QStringLiteral("1"), QStringLiteral("Aylık Paket")},
        {QStringLiteral("2"), QStringLiteral("Yıllık Paket")},
        {QStringLiteral("3"), QStringLiteral("Sınırsız Paket")},
    };
    return choices;
}

QString RankingRules::examLabel(const Value &examType)
{
    // The all entry is skipped, so its label is never returned; a non-string value or an unknown
    // key falls through to the default below.
    if (examType.type() == Value::Type::String && examType.toString() != all) {
        for (const Choice &c : examFilter()) {
            if (c.value == examType.toString())
                return c.label;
        }
    }
    return QStringLiteral("Belirtilmemiş");
}

RankingRules::Badge RankingRules::premiumBadge(qint64 tier)
{
    switch (tier) {
    case 1:
        return {QStringLiteral("Aylık Paket"), ui::Theme::brightBlue()};
    case 2:
        return {QStringLiteral("Yıllık Paket"), ui::Theme::orchid()};
    case 3:
        return {QStringLiteral("Sınırsız Paket"), ui::Theme::sunflower()};
    // Tier 0, and any value outside 1 to 3, reads as a normal member.
    default:
        return {QStringLiteral("Normal Üye"), ui::Theme::textSecondary()};
    }
}

bool RankingRules::matchesSearch(const Map &profile, const QString &lowerSearch)
{
    if (lowerSearch.isEmpty())
        return true;
    const auto field = [&profile](const char *key) {
        const Value v = profile.value(QString::fromLatin1(key));
        // Lower-cased with the same helper the view uses on the search text, so letter case never
        // keeps a match out. A non-string field becomes empty and can't contain the search,
        // because an empty search has already returned true.
        return v.type() == Value::Type::String ? ui::TurkishText::toLower(v.toString()) : QString();
    };
    return field("displayName").contains(lowerSearch) || field("email").contains(lowerSearch);
}

QString RankingRules::indexAddress(const QString &errorText)
{
    return ui::MissingIndexView::addressIn(errorText);
}

QString RankingRules::placeMark(int place)
{
    switch (place) {
    case 1:
        return QStringLiteral("🥇");
    case 2:
        return QStringLiteral("🥈");
    case 3:
        return QStringLiteral("🥉");
    default:
        return QString::number(place);
    }
}

QColor RankingRules::placeColour(int place)
{
    switch (place) {
    case 1:
        return ui::Theme::gold();
    case 2:
        return ui::Theme::silver();
    case 3:
        return ui::Theme::bronze();
    default:
        // A default-constructed QColor, which is invalid, for every place after 3.
        return {};
    }
}

qint64 RankingRules::xpOf(const Map &profile)
{
    const Value g = profile.value(QStringLiteral("gamificationData"));
    const Value xp = g.type() == Value::Type::Map ? g.toMap().value(QStringLiteral("xp")) : Value();
    // A missing gamificationData, a value that is not a map, or a non-numeric xp all give 0.
    return xp.isNumber() ? xp.toInt() : 0;
}

qint64 RankingRules::levelOf(const Map &profile)
{
    const Value g = profile.value(QStringLiteral("gamificationData"));
    const Value level = g.type() == Value::Type::Map ? g.toMap().value(QStringLiteral("level"))
                                                     : Value();
    return level.isNumber() ? level.toInt() : 1;
}

} // namespace veltora::members
