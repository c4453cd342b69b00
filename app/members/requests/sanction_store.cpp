/*
 * Writes sanctions on a member's `users/{uid}` profile through services::AccountGuard. mute, ban
 * and clearMute each build a one-field map and hand it to the local sanction helper. That helper
 * asks the guard to run a Sanction change for the uid and returns the guard's refusal text, or
 * none, unchanged. ladder, rulesText and latestEnd are fixed data for the sanction buttons.
 */
#include "app/members/requests/sanction_store.h"

#include "app/services/account_guard.h"
#include "app/services/backends.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

namespace veltora::members {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::Firestore;
using firestore::Map;
using firestore::Value;

namespace {

/// Writes `fields` into the profile when the rule allows a sanction on it (a member's
/// profile that exists; the signed-in account staff): answers the refusal, or none.
QCoro::Task<std::optional<QString>> sanction(QString uid, Map fields)
{
    const DocumentReference ref = SanctionStore::profile(uid);
    QCoro::Task<std::optional<QString>> writing
        = services::AccountGuard::run({services::AccountGuard::Change::Sanction, uid, {}},
                                      [&](firestore::Transaction &tx,
                                          const DocumentSnapshot &) -> QCoro::Task<void> {
                                          // The body ignores the snapshot the guard passes in and
                                          // only queues an update of the given fields; whether
                                          // that update runs is up to the guard.
                                          tx.update(ref, fields);
                                          co_return;
                                      });
    // The lambda captures ref and fields by reference, so the guard's task must end before this
    // frame does; awaiting it here keeps them alive.
    const std::optional<QString> refusal = co_await writing;
    co_return refusal;
}

Map sanctionField(const QString &name, const Value &value)
{
    return Map{{name, value}};
}

} // namespace

DocumentReference SanctionStore::profile(const QString &uid)
{
    return services::Backends::database().collection(QStringLiteral("users")).doc(uid);
}

QList<SanctionStore::Step> SanctionStore::ladder()
{
    // Each step's seconds follow from its length: 600 = 10 × 60, 21'600 = 6 × 3'600, 604'800 = 7 ×
    // 86'400 and 2'592'000 = 30 × 86'400. The ban step carries 0.
    return {
        {QStringLiteral("1"), QStringLiteral("10dk"), 600},
        {QStringLiteral("2"), QStringLiteral("6sa"), 21'600},
        {QStringLiteral("3"), QStringLiteral("1gün"), 86'400},
        {QStringLiteral("4"), QStringLiteral("1hf"), 604'800},
        {QStringLiteral("5"), QStringLiteral("1ay"), 2'592'000},
        {QStringLiteral("6 (BAN)"), QString(), 0, true},
    };
}

QString SanctionStore::rulesText()
{
    // This line repeats the ladder's duration texts as a literal, so a change to ladder() must be
    // made here too.
    return QStringLiteral("KADEMELİ CEZA KURALLARI: 1: 10dk, 2: 6sa, 3: 1gün, 4: 1hf, 5: 1ay, "
                          "6: BAN.");
}

QDateTime SanctionStore::latestEnd()
{
    // The database's timestamps end with the year 9999.
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
}

QCoro::Task<std::optional<QString>> SanctionStore::mute(QString uid, QDateTime until)
{
    const Map fields = sanctionField(QStringLiteral("mutedUntil"),
                                firestore::Timestamp::fromDateTime(until));
    QCoro::Task<std::optional<QString>> writing = sanction(uid, fields);
    const std::optional<QString> refusal = co_await writing;
    co_return refusal;
}

QCoro::Task<std::optional<QString>> SanctionStore::ban(QString uid)
{
    const Map fields = sanctionField(QStringLiteral("isBanned"), true);
    QCoro::Task<std::optional<QString>> writing = sanction(uid, fields);
    const std::optional<QString> refusal = co_await writing;
    co_return refusal;
}

QCoro::Task<std::optional<QString>> SanctionStore::clearMute(QString uid)
{
    // A null Value sets `mutedUntil` to null rather than removing it. `isBanned` is not in the
    // map, so it stays as it is.
    const Map fields = sanctionField(QStringLiteral("mutedUntil"), Value());
    QCoro::Task<std::optional<QString>> writing = sanction(uid, fields);
    const std::optional<QString> refusal = co_await writing;
    co_return refusal;
}

} // namespace veltora::members
