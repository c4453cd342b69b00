#pragma once

#include "platform/firestore/value.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace veltora::members {

/// The reward dialogs' rules: how their inputs become the partial updates of
/// `users/{uid}`. Pure; the store writes what these answer.
class MemberRewards
{
public:
    /// The quick-add amounts of the points dialog, in order.
    static const QList<int> &quickAmounts();

    /// The manual points field: an integer other than 0, or none (then nothing happens).
    static std::optional<qint64> manualAmount(const QString &text);
    /// `veltoraPoints` incremented by `amount` on the server (negative subtracts).
    static firestore::Map pointsUpdate(qint64 amount);

    /// The experience and level fields: xp 0 and level 1 when a field holds no integer.
    /// Written by their dotted paths, so the map's other keys stay.
    static firestore::Map gamificationUpdate(const QString &xpText, const QString &levelText);

    /// Both texts always; a chosen frame key also joins `inventory` (never "Çerçeve Yok").
    static firestore::Map cosmeticsUpdate(const QString &title, const QString &frame);

    /// One premium duration of the dialog: value and label.
    struct Duration
    {
        int months;
        QString label;
    };
    /// 0: tier only; n > 0: n x 30 days; -1: for life. In the dialog's order.
    static const QList<Duration> &durations();
    static constexpr int kDefaultDuration = 1;
    /// The end time for a duration: none for 0, `now` + n x 30 days, or 31 December
    /// 2099 00:00 local time for -1.
    static std::optional<QDateTime> premiumEnd(int months, const QDateTime &now);
    /// `premiumTier`, `isPremium` and, unless the duration is 0, `premiumUntil`.
    static firestore::Map premiumUpdate(int tier, int months, const QDateTime &now);

private:
    static std::optional<qint64> parseInteger(const QString &text);
};

} // namespace veltora::members
