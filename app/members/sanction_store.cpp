/*
 * Writes sanctions on `users/{uid}`, checking the profile inside a transaction first. mute and ban
 * build a one-field map and pass it to the local sanction helper. The helper reads the profile and
 * writes only to an existing one whose role does not pass session::UserRole::mayUsePanel, then
 * reports which case it met as a Target. clearMute skips the helper and updates directly.
 */
#include "app/members/sanction_store.h"

#include "app/services/backends.h"
#include "app/session/user_role.h"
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

/// Writes `fields` into the profile in a transaction that first reads the profile and
/// writes nothing to a missing one or to a staff account.
QCoro::Task<SanctionStore::Target> sanction(QString uid, Map fields)
{
    const DocumentReference ref = SanctionStore::profile(uid);
    SanctionStore::Target target = SanctionStore::Target::Missing;
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        // Reading inside the transaction ties the check and the write to the same version of the
        // profile.
        const DocumentSnapshot member = co_await tx.get(ref);
        if (!member.exists()) {
            // Set here rather than left to the start value, because a body that runs more than
            // once may find a previous run left Member or Staff.
            target = SanctionStore::Target::Missing;
            co_return;
        }
        const Value role = member.get(QStringLiteral("role"));
        // A role that is missing or not a string counts as a member. Only a string role accepted
        // by mayUsePanel makes the target Staff, and then nothing is written.
        if (role.type() == Value::Type::String && session::UserRole::mayUsePanel(role.toString())) {
            target = SanctionStore::Target::Staff;
            co_return;
        }
        // Only the fields in the map change; the rest of the profile stays.
        tx.update(ref, fields);
        target = SanctionStore::Target::Member;
    };
    // The body captures target, ref and fields by reference; awaiting the transaction here keeps
    // them alive until it ends.
    co_await services::Backends::database().runTransaction(body);
    co_return target;
}

Map oneField(const QString &name, const Value &value)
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
    // Seconds follow from each length: 600 = 10 × 60, 21'600 = 6 × 3'600, 2'592'000 = 30 × 86'400.
    // The ban carries 0.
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
    return QStringLiteral("KADEMELİ CEZA KURALLARI: 1: 10dk, 2: 6sa, 3: 1gün, 4: 1hf, 5: 1ay, "
                          "6: BAN.");
}

QDateTime SanctionStore::latestEnd()
{
    // The database's timestamps end with the year 9999.
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
}

QCoro::Task<SanctionStore::Target> SanctionStore::mute(QString uid, QDateTime until)
{
    const Map fields = oneField(QStringLiteral("mutedUntil"),
                                firestore::Timestamp::fromDateTime(until));
    QCoro::Task<Target> writing = sanction(uid, fields);
    const Target target = co_await writing;
    co_return target;
}

QCoro::Task<SanctionStore::Target> SanctionStore::ban(QString uid)
{
    const Map fields = oneField(QStringLiteral("isBanned"), true);
    QCoro::Task<Target> writing = sanction(uid, fields);
    const Target target = co_await writing;
    co_return target;
}

QCoro::Task<void> SanctionStore::clearMute(QString uid)
{
    const DocumentReference ref = profile(uid);
    const Map fields = oneField(QStringLiteral("mutedUntil"), Value());
    // A direct update outside any transaction, with no role check, so it also clears a staff
    // profile's `mutedUntil`. `isBanned` is left as it is.
    co_await ref.update(fields);
}

} // namespace veltora::members
