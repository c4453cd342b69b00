/*
 * Turns the reward dialogs' inputs into partial-update maps for a member profile. Texts are parsed
 * to integers with fallbacks, and points become a server-side increment. A chosen frame is also
 * unioned into the inventory, and a premium duration becomes an optional end time.
 */
#include "app/members/members/member_rewards.h"

#include "app/members/members/cosmetics_catalogue.h"

namespace veltora::members {

using firestore::Array;
using firestore::FieldValue;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;

const QList<int> &MemberRewards::quickAmounts()
{
    static const QList<int> amounts = {50, 100, 250, 500};
    return amounts;
}

std::optional<qint64> MemberRewards::parseInteger(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " -30 " gives -30. Empty text, letters or a number
    // beyond qint64 leave ok false and give none.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<qint64> MemberRewards::manualAmount(const QString &text)
{
    const std::optional<qint64> n = parseInteger(text);
    // Zero is refused as well as non-integers, so neither points button writes an increment that
    // changes nothing.
    if (!n || *n == 0)
        return std::nullopt;
    return n;
}

Map MemberRewards::pointsUpdate(qint64 amount)
{
    return {{QStringLiteral("veltoraPoints"), FieldValue::increment(amount)}};
}

Map MemberRewards::gamificationUpdate(const QString &xpText, const QString &levelText)
{
    // Each field falls back on its own: xp text "abc" with level text "7" writes xp 0 and level 7.
    return {{QStringLiteral("gamificationData.xp"), Value(parseInteger(xpText).value_or(0))},
            {QStringLiteral("gamificationData.level"), Value(parseInteger(levelText).value_or(1))}};
}

Map MemberRewards::cosmeticsUpdate(const QString &title, const QString &frame)
{
    Map update{{QStringLiteral("currentTitle"), Value(title)},
               {QStringLiteral("currentFrame"), Value(frame)}};
    // arrayUnion adds the key only when it is absent, so choosing an owned frame again leaves the
    // inventory as it is.
    if (frame != CosmeticsCatalogue::noFrame)
        update.insert(QStringLiteral("inventory"), FieldValue::arrayUnion(Array{Value(frame)}));
    return update;
}

const QList<MemberRewards::Duration> &MemberRewards::durations()
{
    static const QList<Duration> all = {
        {0, QStringLiteral("Sadece Tier Güncelle (Süreyi bozma)")},
        {1, QStringLiteral("1 Ay")},
        {3, QStringLiteral("3 Ay")},
        {6, QStringLiteral("6 Ay")},
        {12, QStringLiteral("1 Yıl")},
        {-1, QStringLiteral("Ömür Boyu")},
    };
    return all;
}

std::optional<QDateTime> MemberRewards::premiumEnd(int months, const QDateTime &now)
{
    if (months == -1)
        return QDateTime(QDate(2099, 12, 31), QTime(0, 0), Qt::LocalTime);
    if (months > 0)
        return now.addSecs(qint64(months) * 30 * 24 * 3600);
    return std::nullopt;
}

Map MemberRewards::premiumUpdate(int tier, int months, const QDateTime &now)
{
    Map update{{QStringLiteral("premiumTier"), Value(qint64(tier))},
               {QStringLiteral("isPremium"), Value(tier > 0)}};
    // With no end time the stored premiumUntil is left untouched; tier 0 writes isPremium false.
    if (const std::optional<QDateTime> end = premiumEnd(months, now))
        update.insert(QStringLiteral("premiumUntil"), Value(Timestamp::fromDateTime(*end)));
    return update;
}

} // namespace veltora::members
