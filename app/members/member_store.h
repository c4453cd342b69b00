#pragma once

#include "app/members/member_snapshot.h"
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

    static QCoro::Task<void> setBanned(QString uid, bool banned);
    /// Writes `role`. A staff role ("admin", "yonetici") is written only while the
    /// signed-in account `viewerUid` is a head manager: its role is read again first and
    /// anything else raises permission-denied.
    static QCoro::Task<void> changeRole(QString viewerUid, QString uid, QString role);

    static QCoro::Task<void> addPoints(QString uid, qint64 amount);
    static QCoro::Task<void> setGamification(QString uid, QString xpText, QString levelText);
    static QCoro::Task<void> setCosmetics(QString uid, QString title, QString frame);
    static QCoro::Task<void> setPremium(QString uid, int tier, int months);
};

} // namespace veltora::members
