/*
 * Reads and writes member profiles in the users collection. searchQuery builds the list query, and
 * load reads a profile and its pomodoroSessions subcollection into a MemberSnapshot. Every write
 * goes through services::AccountGuard::enforce, whose transaction callback queues one partial
 * update of the profile. Ban and role writes carry their own change kinds. All reward writes share
 * update() under MemberData and take their maps from MemberRewards.
 */
#include "app/members/members/member_store.h"

#include "app/members/members/member_rewards.h"
#include "app/services/account_guard.h"
#include "app/services/backends.h"
#include "app/session/user_role.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

#include <QDateTime>

namespace veltora::members {

using firestore::Firestore;
using firestore::FirestoreException;
using firestore::Map;
using firestore::Value;

namespace {

const QString users = QStringLiteral("users");

/// The program's database; raises unavailable when there is none.
Firestore *memberDatabase()
{
    return &services::Backends::database();
}

firestore::DocumentReference profile(const QString &uid)
{
    return memberDatabase()->collection(users).doc(uid);
}

// The maps of a write are made by plain functions: GCC 12 fails on braced string
// literals inside a coroutine.
Map oneField(const QString &name, const Value &value)
{
    return Map{{name, value}};
}

/// A write into a member's profile, refused (AccountGuard::Refusal) for a staff account or a
/// missing profile.
QCoro::Task<void> update(QString uid, Map fields)
{
    const firestore::DocumentReference ref = profile(uid);
    // The uid is both the guarded account and the written document. The callback ignores the
    // snapshot it receives and only queues the update.
    QCoro::Task<void> writing = services::AccountGuard::enforce(
        {services::AccountGuard::Change::MemberData, uid, {}},
        [&](firestore::Transaction &tx, const firestore::DocumentSnapshot &) -> QCoro::Task<void> {
            tx.update(ref, fields);
            co_return;
        });
    // Awaited here while ref and fields still live in this frame, which the by-reference capture
    // of the callback relies on.
    co_await writing;
}

} // namespace

firestore::Query MemberStore::searchQuery(const QString &searchText)
{
    const firestore::CollectionReference all = memberDatabase()->collection(users);
    // Empty text gives the newest lastUpdated first, kPageSize rows.
    if (searchText.isEmpty())
        return all.orderBy(QStringLiteral("lastUpdated"), true).limit(kPageSize);
    // An "@" switches to an exact e-mail match, with no row limit.
    if (searchText.contains(QLatin1Char('@')))
        return all.where(QStringLiteral("email"), QStringLiteral("=="), searchText);
    const QString name = QStringLiteral("displayName");
    // Two bounds on the same field form a prefix range. "Ay" matches from "Ay" up to "Ay" followed
    // by kPrefixEnd, so "Ayla" is in and "ay" is not.
    return all.where(name, QStringLiteral(">="), searchText)
        .where(name, QStringLiteral("<="), searchText + QChar(kPrefixEnd))
        .limit(kPageSize);
}

QCoro::Task<MemberSnapshot> MemberStore::load(QString uid)
{
    const firestore::DocumentReference ref = profile(uid);
    const firestore::DocumentSnapshot doc = co_await ref.get();
    const firestore::CollectionReference sessions = ref.collection(
        QStringLiteral("pomodoroSessions"));
    // The sessions are read in a second request after the profile. Every session document is
    // taken, with no limit or order.
    const firestore::QuerySnapshot records = co_await sessions.get();
    QList<Map> pomodoros;
    pomodoros.reserve(records.size());
    for (const firestore::DocumentSnapshot &record : records.docs())
        pomodoros.append(record.data());
    // A missing profile gives empty data, so the snapshot holds only defaults and the uid.
    co_return MemberSnapshot::fromData(uid, doc.data(), pomodoros);
}

QCoro::Task<void> MemberStore::setBanned(QString uid, bool banned)
{
    const firestore::DocumentReference ref = profile(uid);
    const Map fields = oneField(QStringLiteral("isBanned"), Value(banned));
    QCoro::Task<void> writing = services::AccountGuard::enforce(
        {services::AccountGuard::Change::MemberBan, uid, {}},
        [&](firestore::Transaction &tx, const firestore::DocumentSnapshot &) -> QCoro::Task<void> {
            tx.update(ref, fields);
            co_return;
        });
    co_await writing;
}

QCoro::Task<void> MemberStore::changeRole(QString uid, QString role)
{
    const firestore::DocumentReference ref = profile(uid);
    const Map fields = oneField(QStringLiteral("role"), Value(role));
    // The requested role goes to the guard with the change; the ban and reward writes pass none.
    QCoro::Task<void> writing = services::AccountGuard::enforce(
        {services::AccountGuard::Change::MemberRole, uid, role},
        [&](firestore::Transaction &tx, const firestore::DocumentSnapshot &) -> QCoro::Task<void> {
            tx.update(ref, fields);
            co_return;
        });
    co_await writing;
}

QCoro::Task<void> MemberStore::addPoints(QString uid, qint64 amount)
{
    co_await update(uid, MemberRewards::pointsUpdate(amount));
}

QCoro::Task<void> MemberStore::setGamification(QString uid, QString xpText, QString levelText)
{
    co_await update(uid, MemberRewards::gamificationUpdate(xpText, levelText));
}

QCoro::Task<void> MemberStore::setCosmetics(QString uid, QString title, QString frame)
{
    co_await update(uid, MemberRewards::cosmeticsUpdate(title, frame));
}

QCoro::Task<void> MemberStore::setPremium(QString uid, int tier, int months)
{
    // The end time is measured from this machine's clock at the moment of the write.
    co_await update(uid, MemberRewards::premiumUpdate(tier, months, QDateTime::currentDateTime()));
}

} // namespace veltora::members
