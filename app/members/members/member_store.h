#pragma once

#include "app/members/members/member_snapshot.h"
#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QString>

namespace veltora::members {

/// Member management's reads and writes of `users/{uid}` and its `pomodoroSessions` in
/// the default database. Writes are partial updates; every operation raises the
/// database's error.
class MemberStore
{
public:
    static constexpr int kPageSize = 50;
    /// The last character of the display-name prefix range.
    static constexpr char16_t kPrefixEnd = 0xF8FF;

    /// The live member query for a (trimmed) search text: the 50 most recently updated
    /// profiles when empty, the exact e-mail address when it holds "@", else the
    /// case-sensitive display-name prefix, 50 at most.
    static firestore::Query searchQuery(const QString &searchText);

    /// The profile (empty fields for a missing one) and all of its pomodoro records.
    static QCoro::Task<MemberSnapshot> load(QString uid);

    /// The ban and the role are changed only on a member's profile (never a staff
    /// account's), and a staff role only by a head manager: both profiles are read in the
    /// write's transaction, and a refusal raises services::AccountGuard::Refusal.
    static QCoro::Task<void> setBanned(QString uid, bool banned);
    static QCoro::Task<void> changeRole(QString uid, QString role);

    static QCoro::Task<void> addPoints(QString uid, qint64 amount);
    static QCoro::Task<void> setGamification(QString uid, QString xpText, QString levelText);
    static QCoro::Task<void> setCosmetics(QString uid, QString title, QString frame);
    static QCoro::Task<void> setPremium(QString uid, int tier, int months);
};

} // namespace veltora::members
